/*
 * Writes a lunar calendar, or one made from a list of specified dates, to a file in one of two
 * forms. Both ways check the range, choose a saver for the form and give SaveCalendar a function
 * that produces the entries. SaveCalendar passes each entry on to the saver as it comes and
 * commits the file only at the end.
 */
#include "making/MakeCalendarController.h"

#include "output/CalendarDataSaverToICS.h"
#include "output/CalendarDataSaverToStandardICS.h"

#include <filesystem>
#include <fmt/format.h>
#include <utility>

std::string TMakeCalendarController::LunarCalendarFileName(std::uint16_t AStartOfRange,
                                                           std::uint16_t AEndOfRange) {
    return fmt::format("lunarcalendar_{0}-{1}.ics", AStartOfRange, AEndOfRange);
}

std::string TMakeCalendarController::SpecifiedCalendarFileName(std::uint16_t AStartOfRange,
                                                               std::uint16_t AEndOfRange) {
    return fmt::format("specfiedcalendar_{0}-{1}.ics", AStartOfRange, AEndOfRange);
}

std::string TMakeCalendarController::FileExistsMessage(std::string_view APath) {
    return fmt::format("{0} 파일이 이미 존재합니다.", APath);
}

// The overload with an error code reports a failed query as false instead of throwing, so false
// can also mean that the path could not be examined.
bool TMakeCalendarController::FileExists(const std::string& APath) {
    std::error_code Ignored;
    return std::filesystem::exists(std::filesystem::path(APath), Ignored);
}

TMakeCalendarController::TMakeCalendarController(TClock AClock)
    : TCalendarMaker(std::move(AClock)) {}

std::unique_ptr<TCalendarDataSaver>
TMakeCalendarController::MakeSaver(const std::string& APath, TCalendarFileForm AForm,
                                   std::string ACalendarName,
                                   const TReminderDays& AReminders) const {
    std::unique_ptr<TCalendarDataSaver> saver;
    // Any form but cffStandard gets the other saver, which is given neither the calendar name nor
    // the reminders, so they have no effect there.
    if (AForm == cffStandard)
        saver = std::make_unique<TCalendarSaverToStandardICS>(APath, std::move(ACalendarName),
                                                              AReminders);
    else
        saver = std::make_unique<TCalendarSaverToICS>(APath);
    // Set before the saver is handed out, and so before SaveCalendar can call BeginSave on it.
    if (FKeepExistingFiles)
        saver->KeepExistingFile();
    return saver;
}

bool TMakeCalendarController::MakeLunarCalendar(std::uint16_t AStartOfRange,
                                                std::uint16_t AEndOfRange,
                                                TLunarDaysDisplayType ADisplayType,
                                                const std::string& APath, TCalendarFileForm AForm,
                                                const TReminderDays& AReminders, bool AWithTerms) {
    CheckRange(AStartOfRange, AEndOfRange);
    // The saver is owned here and destroyed when this function returns or throws, which ends an
    // uncommitted save.
    const auto saver =
        MakeSaver(APath, AForm, LunarCalendarTitle(AStartOfRange, AEndOfRange), AReminders);
    // Capturing by reference is enough, since SaveCalendar runs the function before it returns and
    // keeps no copy.
    return SaveCalendar(*saver, [&](const TEntryVisitor& AVisit) {
        ForEachLunarEntry(AStartOfRange, AEndOfRange, ADisplayType, AWithTerms, AVisit);
    });
}

bool TMakeCalendarController::MakeSpecifiedCalendar(std::uint16_t AStartOfRange,
                                                    std::uint16_t AEndOfRange, bool ADispDate,
                                                    const TSpecifiedDataList& ADataList,
                                                    const std::string& APath,
                                                    TCalendarFileForm AForm,
                                                    const TReminderDays& AReminders) {
    CheckRange(AStartOfRange, AEndOfRange);
    const auto saver =
        MakeSaver(APath, AForm, SpecifiedCalendarTitle(AStartOfRange, AEndOfRange), AReminders);
    return SaveCalendar(*saver, [&](const TEntryVisitor& AVisit) {
        ForEachSpecifiedEntry(AStartOfRange, AEndOfRange, ADispDate, ADataList, AVisit);
    });
}

bool TMakeCalendarController::SaveCalendar(
    TCalendarDataSaver& ASaver, const std::function<void(const TEntryVisitor&)>& AEntries) {
    // Nothing of the calendar is written before its first entry: a range that yields none
    // raises before the header. A failure anywhere leaves the writer uncommitted, and its
    // temporary file goes with it.
    bool begun = false;
    AEntries([&](const TCalendarData& AData) {
        if (!begun) {
            ASaver.BeginSave();
            begun = true;
        }
        ASaver.AddData(AData);
    });
    // Reached only when the entries were produced without an exception. Commit stays last, so that
    // a failure in EndSave also leaves the file uncommitted.
    ASaver.EndSave();
    ASaver.Commit();
    // There is no false result: a failure raised on the way passes through to the caller as an
    // exception.
    return true;
}
