#pragma once

#include "generation/CalendarMaker.h"
#include "generation/ReminderDays.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The form of a calendar file. The phone form is the default; the standard form is what the
// calendar programs and web calendars read (UTF-8, escaped texts, a stable UID per event).
enum TCalendarFileForm : std::uint8_t { cffPhone, cffStandard };

class TCalendarDataSaver;
class TSpecifiedDataList;

// The one object through which the front ends convert dates and make calendar files. A making
// call chooses the writer of the file's form and passes it the calendar's entries, and the file
// is put at the path only when everything has been written: after any failure whatever stood
// at the path is as it was and no new file stands there.
class TMakeCalendarController : public TCalendarMaker {
public:
    explicit TMakeCalendarController(TClock AClock = SystemClockNow);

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

private:
    // ACalendarName names the calendar in the standard form; the phone form has no name.
    std::unique_ptr<TCalendarDataSaver> MakeSaver(const std::string& APath, TCalendarFileForm AForm,
                                                  std::string ACalendarName,
                                                  const TReminderDays& AReminders) const;
    // Passes the entries that AEntries walks to the writer, between its header and its end,
    // and puts the file in place.
    static bool SaveCalendar(TCalendarDataSaver& ASaver,
                             const std::function<void(const TEntryVisitor&)>& AEntries);

    bool FKeepExistingFiles = false;
};
