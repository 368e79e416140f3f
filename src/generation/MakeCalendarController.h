#pragma once

#include "anniversaries/AnniversaryOccurrences.h"
#include "conversion/qzLunarDateConverter.h"
#include "generation/CalendarData.h"
#include "generation/ReminderDays.h"
#include "generation/SpecifiedCalendarDataGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The form of a calendar file. The phone form is the default; the standard form is what the
// calendar programs and web calendars read (UTF-8, escaped texts, a stable UID per event).
enum TCalendarFileForm : std::uint8_t { cffPhone, cffStandard };

class TCalendarDataGenerator;
class TCalendarDataSaver;
class TSpecifiedDataList;

// The one object through which the window converts dates and makes calendar files. A making
// call builds its source, generator and writer, drains the generator into the writer, and puts
// the file at the path only when everything has been written: after any failure whatever stood
// at the path is as it was and no new file stands there.
class TMakeCalendarController {
public:
    explicit TMakeCalendarController(TClock AClock = SystemClockNow);
    TMakeCalendarController(const TMakeCalendarController&) = delete;
    TMakeCalendarController& operator=(const TMakeCalendarController&) = delete;

    TLunarDateRec SolarToLunar(const TSolarDateRec& ADate) const;
    TSolarDateRec LunarToSolar(const TLunarDateRec& ADate) const;
    // True for a lunar year of the table; otherwise false with the message in Msg. Msg is left
    // as it was on true.
    bool SupportRangeYear(std::uint16_t AYear, std::string& Msg) const;
    // Raises the message of SupportRangeYear for the first of the two years outside the table.
    void CheckRange(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange) const;

    // The file names offered for a range of years, and what the front ends say about a file.
    static std::string LunarCalendarFileName(std::uint16_t AStartOfRange,
                                             std::uint16_t AEndOfRange);
    static std::string SpecifiedCalendarFileName(std::uint16_t AStartOfRange,
                                                 std::uint16_t AEndOfRange);
    static std::string FileExistsMessage(std::string_view APath);
    // Whether a file to be written stands at APath already, so that replacing it needs the
    // user's word: a link counts as the file it points to. Every file the program makes (the
    // calendar files, the printed pages) asks this.
    static bool FileExists(const std::string& APath);
    // The names of the two calendars ("음력 달력 2025-2026"), as the standard form names them.
    static std::string LunarCalendarTitle(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange);
    static std::string SpecifiedCalendarTitle(std::uint16_t AStartOfRange,
                                              std::uint16_t AEndOfRange);
    static constexpr std::string_view DoneMessage = "달력파일 생성을 완료하였습니다.";

    // Both succeed or raise: the no-data message when the range yields nothing, the range
    // message for a year outside the table, the converter's and the file's errors. The form
    // changes only the file's bytes: the events, their order and every failure are the same.
    // Reminders belong to the standard form; the phone form has none whatever is asked.
    // AWithTerms adds the 24 solar terms of each year of the range to the lunar calendar;
    // without it the file is what it always was.
    bool MakeLunarCalendar(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                           TLunarDaysDisplayType ADisplayType, const std::string& APath,
                           TCalendarFileForm AForm = cffPhone, const TReminderDays& AReminders = {},
                           bool AWithTerms = false);
    bool MakeSpecifiedCalendar(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                               bool ADispDate, const TSpecifiedDataList& ADataList,
                               const std::string& APath, TCalendarFileForm AForm = cffPhone,
                               const TReminderDays& AReminders = {});

    // From now on the making calls put a file only where none stands, and raise EFileExists,
    // leaving that file as it is, when one was made at the path meanwhile.
    void KeepExistingFiles() { FKeepExistingFiles = true; }

    // The days from AFrom through ATo on which the anniversaries fall, and the next day of one
    // anniversary from AFrom on: where the anniversary calendar puts them.
    std::vector<TAnniversaryOccurrence> Occurrences(const TSpecifiedDataList& ADataList,
                                                    const TSolarDateRec& AFrom,
                                                    const TSolarDateRec& ATo) const {
        return AnniversaryOccurrences(ADataList, AFrom, ATo, FLunDataConv);
    }
    std::optional<TAnniversaryOccurrence> NextOccurrence(const TSpecifiedData& AData,
                                                         const TSolarDateRec& AFrom) const {
        return ::NextOccurrence(AData, AFrom, FLunDataConv);
    }

    // The same two calendars into a writer that the caller made and keeps (one that keeps its
    // calendar in memory, say); the writer's Commit is called at the end.
    bool MakeLunarCalendar(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                           TLunarDaysDisplayType ADisplayType, TCalendarDataSaver& ASaver,
                           bool AWithTerms = false);
    bool MakeSpecifiedCalendar(std::uint16_t AStartOfRange, std::uint16_t AEndOfRange,
                               bool ADispDate, const TSpecifiedDataList& ADataList,
                               TCalendarDataSaver& ASaver);

private:
    // ACalendarName names the calendar in the standard form; the phone form has no name.
    std::unique_ptr<TCalendarDataSaver> MakeSaver(const std::string& APath, TCalendarFileForm AForm,
                                                  std::string ACalendarName,
                                                  const TReminderDays& AReminders) const;
    bool SaveCalendar(TCalendarDataGenerator& AGenerator, TCalendarDataSaver& ASaver);

    TqzLunarDateConverter FLunDataConv;
    TClock FClock;
    bool FKeepExistingFiles = false;
};
