#pragma once

#include "conversion/CalendarCommons.h"
#include "generation/ReminderDays.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TSpecifiedDateController;

// The command-line front end. One table (RoruvCommands) names every command with its words,
// its options and its handler; the parser, the dispatch and every help text come from it.

struct TSyncCommands;
struct TPrintCommands;

// What a handler gets: its words, the options given, the anniversary file and the streams.
struct TRoruvContext {
    std::vector<std::string> Args;       // the command's words, as many as its table row names
    std::optional<std::string> DataFile; // --data FILE: the anniversary file to use
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    // Each option of the command's row that was given, with its values in order (none for a
    // flag).
    std::map<std::string, std::vector<std::string>, std::less<>> Options;
    // The sync commands' own handlers when this program runs them in-process; none: they run
    // in roruv-sync.
    const TSyncCommands* Sync = nullptr;
    // The print commands' own handlers when this program runs them in-process; none: they run
    // in roruv-print.
    const TPrintCommands* Print = nullptr;

    bool Has(std::string_view AOption) const { return Options.find(AOption) != Options.end(); }
    // The last value given to an option; nullopt when it was not given.
    std::optional<std::string> Value(std::string_view AOption) const;
};

// A command line that does not follow the grammar: its one line is printed, with where the
// command's usage is, and the status is 2.
class TUsageError : public std::runtime_error {
public:
    explicit TUsageError(const std::string& AWhat) : std::runtime_error(AWhat) {}
};

// Exit statuses.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

using TRoruvHandler = int (*)(TRoruvContext&);

// An option of a command: "--force", or "-o" with the name of its value ("FILE").
struct TRoruvOption {
    const char* Name;
    const char* ValueName; // nullptr for a flag
    const char* Help;
};

// One row of the command table. Name is the words that choose the command ("lunar-ics",
// "anniversary add"); Words names the words it takes, in order; WordsError is the usage message
// for a wrong number of them.
struct TRoruvCommand {
    const char* Name;
    std::vector<const char*> Words;
    const char* Summary;
    std::vector<TRoruvOption> Options;
    TRoruvHandler Handler;
    const char* WordsError;
};

// Every command, in the order the usage lists them.
const std::vector<TRoruvCommand>& RoruvCommands();

// The sync commands (sync anniversaries, sync lunar, calendars) need libcurl, which roruv itself
// never loads: they run in roruv-sync, the helper program installed beside it, unless the
// program hands RunRoruv their handlers to run in-process. Only roruv_cli has those
// (cli/SyncCommands.cpp): roruv-sync and the tests run roruv through RunRoruvWithSync.
struct TSyncCommands {
    TRoruvHandler SyncAnniversaries;
    TRoruvHandler SyncLunar;
    TRoruvHandler Calendars;
};

// The print commands (print month, print year, print list) need Qt's GUI library, which roruv
// never loads either: they run in roruv-print unless the program hands RunRoruv their handlers.
// Only roruv-print has those (cli/PrintCommands.cpp) and runs roruv through RunRoruvWithPrint.
struct TPrintCommands {
    TRoruvHandler PrintMonth;
    TRoruvHandler PrintYear;
    TRoruvHandler PrintList;
};

// Runs one command line. ASync, APrint: the sync and the print commands' handlers in this
// process; none runs roruv-sync or roruv-print for them.
int RunRoruv(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
             std::ostream& AErr, const TSyncCommands* ASync = nullptr,
             const TPrintCommands* APrint = nullptr);
// RunRoruv with the sync commands in this process (roruv_cli only).
int RunRoruvWithSync(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
                     std::ostream& AErr);
// RunRoruv with the print commands in this process (roruv-print only).
int RunRoruvWithPrint(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
                      std::ostream& AErr);

// The handlers, one unit per group of commands.
int RunToSolar(TRoruvContext& AContext);
int RunToLunar(TRoruvContext& AContext);
int RunAnniversaryList(TRoruvContext& AContext);
int RunAnniversaryAdd(TRoruvContext& AContext);
int RunAnniversaryEdit(TRoruvContext& AContext);
int RunAnniversarySet(TRoruvContext& AContext);
int RunAnniversaryDelete(TRoruvContext& AContext);
int RunAnniversaryPath(TRoruvContext& AContext);
int RunAnniversaryUpcoming(TRoruvContext& AContext);
int RunAnniversaryImport(TRoruvContext& AContext);
int RunAnniversaryExport(TRoruvContext& AContext);
int RunLunarIcs(TRoruvContext& AContext);
int RunAnniversaryIcs(TRoruvContext& AContext);

int RunDay(TRoruvContext& AContext);
int RunTerms(TRoruvContext& AContext);
int RunHolidays(TRoruvContext& AContext);
int RunCal(TRoruvContext& AContext);
int RunToday(TRoruvContext& AContext);
int RunRemind(TRoruvContext& AContext);
int RunMovingDays(TRoruvContext& AContext);

// The print commands' rows: in-process when the context has their handlers, else in
// roruv-print (cli/PrintHelper.cpp).
int RunPrintMonth(TRoruvContext& AContext);
int RunPrintYear(TRoruvContext& AContext);
int RunPrintList(TRoruvContext& AContext);

// The sync commands' rows: in-process when the context has their handlers, else in
// roruv-sync (cli/SyncHelper.cpp).
int RunSyncAnniversaries(TRoruvContext& AContext);
int RunSyncLunar(TRoruvContext& AContext);
int RunCalendars(TRoruvContext& AContext);

// A year word of a command line (FROM, TO); a usage error for anything but a number.
std::uint16_t ParseYear(const std::string& AText);
// A YEAR word within the table's years: the window's message for one outside.
std::uint16_t ReadYear(const std::string& AText);
// A YYYY-MM word: a usage error for another shape; the window's message for a year outside the
// table and the converter's for a month that is not 1 to 12. The month's first day.
TSolarDateRec ReadMonth(const std::string& AText);

// The holiday files read for the commands that show a day's facts, their problems said once on
// standard error.
class TCalendarFacts;
TCalendarFacts LoadFacts(const TRoruvContext& AContext);

// Runs AHelperName, the program installed beside roruv, for ACommand with the context's words
// and options, replacing this process. Returns only when the helper cannot be run: then
// ANoHelperMessage ({0} the helper's path, {1} the reason) is said and the status is 1.
int RunHelperProgram(TRoruvContext& AContext, const char* AHelperName, std::string_view ACommand,
                     std::string_view ANoHelperMessage);
// --mode: kor, 5, 10 or 15; a usage error for anything else.
TLunarDaysDisplayType ParseMode(const std::string& AText);

// Reads a number of at most 65535 written in decimal digits only; nullopt for anything else.
std::optional<std::uint16_t> ParseWord(std::string_view AText);

// The mark after a lunar date of a leap month, in what roruv prints and reads.
inline constexpr std::string_view LeapMark = " (윤)";

class TSpecifiedData;
// A record as anniversary list prints it after its ID: month, day with LeapMark for a leap
// month, text, then where set the kind, the year, 입제 and 만 나이, tab-separated.
std::string RecordColumns(const TSpecifiedData& AData);

// A DATE word: YYYY-MM-DD with leading zeros optional; a lunar date may end in LeapMark when
// AAllowLeapMark. The numbers are not checked beyond fitting 16 bits: the converter answers
// for them. Nullopt for any other shape.
struct TParsedDate {
    std::uint16_t Year, Month, Day;
    bool Leap;
};
std::optional<TParsedDate> ParseDate(std::string_view AText, bool AAllowLeapMark);
// "날짜 형식이 올바르지 않습니다: '...' (YYYY-MM-DD)"
std::string BadDateMessage(std::string_view AText);

// --remind DAYS of a command that writes events: none when not given. A usage error with the
// Korean message for a list that is not whole days 0 to 30, and for reminders asked of the
// phone form, which has none (AStandardForm false).
TReminderDays ReminderOption(const TRoruvContext& AContext, bool AStandardForm);

// Today's date on this computer's clock, or the date FixedToday gives.
TSolarDateRec Today();
// The day that FixedTodayVariable (YYYY-MM-DD) names, for the tests to run every command that
// starts from today on a day of their own; none when it is not set. A usage error for another
// shape.
std::optional<TSolarDateRec> FixedToday();

// The anniversary controller on the file that --data names (taken from the current folder, as
// every path on a command line is), or on the file the window uses. What the file held but
// could not be read (a bad key of a record) is said on standard error, one line each.
std::unique_ptr<TSpecifiedDateController> OpenAnniversaries(const TRoruvContext& AContext);
