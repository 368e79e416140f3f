#include "cli/Roruv.h"

#include "RoruvVersion.h"
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataController.h"
#include "common/Decimal.h"
#include "common/Exception.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <iostream>

namespace {

// Options that several commands share.
const TRoruvOption OutputOption{
    "-o", "FILE", "the file to write; default: the name the window offers, in the current folder"};
const TRoruvOption TermsOption{
    "--terms", nullptr,
    "the 24 solar terms of each year too, titled by name with the minute (KST) as description"};
const TRoruvOption ForceOption{"--force", nullptr, "replace the file when it exists"};
const TRoruvOption StandardOption{
    "--standard", nullptr,
    "the UTF-8 form that calendar programs and web calendars read (default: the phone form)"};
const TRoruvOption RemindOption{
    "--remind", "DAYS",
    "an alarm at 09:00 DAYS days before each event, DAYS a comma list of 0 to 30 (0: on the "
    "day); the standard form only"};
const TRoruvOption LeapOption{
    "--leap", nullptr,
    "a leap-month anniversary: in a year with that leap month it falls there, else in the "
    "ordinary month"};
// What an anniversary knows of its person; add and edit take them alike.
const TRoruvOption KindOption{
    "--kind", "생신|기일|결혼",
    "생신(생일), 기일(제사), 결혼(결혼기념일) 가운데 하나: 해마다 제목에 그해의 햇수가 붙습니다"};
const TRoruvOption YearOption{
    "--year", "YYYY", "the lunar year of the birth, death or wedding, 1000 to 2100 (needs --kind)"};
const TRoruvOption EveOption{
    "--eve", nullptr, "a 기일 held on its eve (입제): the event falls on the day before the 기일"};
const TRoruvOption ManAgeOption{
    "--man-age", nullptr,
    "a 생신 names 칠순 and later by 만 나이 (칠순 at 만 70) instead of the traditional count"};

// The sync commands' options. The password comes from RORUV_CALDAV_PASSWORD, ~/.netrc or a
// prompt on the terminal, never from the command line.
const TRoruvOption UrlOption{
    "--url", "URL",
    "the calendar, or the server (a bare host name means https://) or any address on it"};
const TRoruvOption CalendarOption{
    "--calendar", "NAME", "when --url is not a calendar: the calendar of that display name"};
const TRoruvOption CreateOption{
    "--create", "NAME",
    "when --url is not a calendar: the calendar of that name, made when there is none"};
const TRoruvOption AllowHttpOption{
    "--allow-http", nullptr,
    "send the password over plain http:// to another machine (refused without it)"};
const TRoruvOption UserOption{
    "--user", "NAME",
    "the login; the password comes from RORUV_CALDAV_PASSWORD, else ~/.netrc, else a prompt"};
const TRoruvOption DryRunOption{"--dry-run", nullptr, "print the counts and change nothing"};
const TRoruvOption CACertOption{"--cacert", "FILE",
                                "the CA certificate that the server's certificate must lead to"};

const TRoruvOption DataOption{
    "--data", "FILE",
    "(any command) the anniversary file; default: the file that anniversary path prints"};

} // namespace

const std::vector<TRoruvCommand>& RoruvCommands() {
    static const std::vector<TRoruvCommand> commands = {
        {"to-solar",
         {"DATE"},
         "lunar DATE to solar: prints YYYY-MM-DD",
         {{"--leap", nullptr, "DATE is a day of the leap month"}},
         RunToSolar,
         "expected one DATE or -"},
        {"to-lunar",
         {"DATE"},
         "solar DATE to lunar: prints YYYY-MM-DD, and \" (윤)\" for a leap month",
         {},
         RunToLunar,
         "expected one DATE or -"},
        {"lunar-ics",
         {"FROM", "TO"},
         "the lunar calendar of the years FROM to TO as an iCalendar file",
         {{"--mode", "kor|5|10|15", "the lunar days shown (default: kor)"},
          TermsOption,
          OutputOption,
          ForceOption,
          StandardOption,
          RemindOption},
         RunLunarIcs,
         "lunar-ics needs FROM and TO"},
        {"anniversary-ics",
         {"FROM", "TO"},
         "the anniversaries of the years FROM to TO as an iCalendar file",
         {{"--no-date", nullptr, "titles without the lunar date"},
          OutputOption,
          ForceOption,
          StandardOption,
          RemindOption},
         RunAnniversaryIcs,
         "anniversary-ics needs FROM and TO"},
        {"sync anniversaries",
         {"FROM", "TO"},
         "syncs the anniversaries both ways, record by record, with a CalDAV calendar (its "
         "events of the years FROM to TO)",
         {UrlOption,
          UserOption,
          CalendarOption,
          CreateOption,
          {"--no-date", nullptr, "titles without the lunar date"},
          RemindOption,
          {"--dry-run", nullptr, "print what would change on both sides and change neither"},
          {"--force-delete", nullptr,
           "go ahead when a list emptied since the last sync would delete every event on the "
           "server"},
          CACertOption,
          AllowHttpOption},
         RunSyncAnniversaries,
         "sync anniversaries needs FROM and TO"},
        {"sync lunar",
         {"FROM", "TO"},
         "keeps a CalDAV calendar in step with the lunar calendar of the years FROM to TO",
         {UrlOption,
          UserOption,
          CalendarOption,
          CreateOption,
          {"--mode", "kor|5|10|15", "the lunar days shown (default: kor)"},
          TermsOption,
          RemindOption,
          DryRunOption,
          CACertOption,
          AllowHttpOption},
         RunSyncLunar,
         "sync lunar needs FROM and TO"},
        {"calendars",
         {},
         "the calendars of a CalDAV account that take events, one a line: address, tab, name",
         {UrlOption, UserOption, CACertOption, AllowHttpOption},
         RunCalendars,
         nullptr},
        {"anniversary list",
         {},
         "one line each: ID, month, day (99 = last day) with \" (윤)\" after it for a leap "
         "month, text, then where set the kind, the year, 입제 and 만 나이, tab-separated",
         {},
         RunAnniversaryList,
         nullptr},
        {"anniversary add",
         {"MONTH", "DAY", "TEXT"},
         "DAY may be 말, 말일 or 99 for the last day; prints the new ID",
         {LeapOption, KindOption, YearOption, EveOption, ManAgeOption},
         RunAnniversaryAdd,
         nullptr},
        {"anniversary edit",
         {"ID", "MONTH", "DAY", "TEXT"},
         "gives the anniversary ID a new date, text and person: what is not given is cleared "
         "(an ordinary month unless --leap, no kind unless --kind)",
         {LeapOption, KindOption, YearOption, EveOption, ManAgeOption},
         RunAnniversaryEdit,
         nullptr},
        {"anniversary set",
         {"ID"},
         "기념일 ID에서 준 항목만 바꿉니다. 주지 않은 항목은 그대로 둡니다",
         {{"--month", "M", "음력 월, 1에서 12"},
          {"--day", "D", "음력 일, 1에서 30, 또는 말일(99, 말, 말일)"},
          {"--text", "T", "기념일 내용"},
          LeapOption,
          {"--no-leap", nullptr, "윤달이 아닌 평달의 기념일로"},
          KindOption,
          {"--no-kind", nullptr,
           "종류를 지웁니다 (연도, 입제, 만 나이가 있으면 그것도 지우도록 함께 주세요)"},
          YearOption,
          {"--no-year", nullptr, "연도를 지웁니다"},
          EveOption,
          {"--no-eve", nullptr, "입제를 지웁니다: 기일 당일에 지냅니다"},
          ManAgeOption,
          {"--no-man-age", nullptr, "칠순부터 세는 나이로 셉니다"}},
         RunAnniversarySet,
         "anniversary set에는 바꿀 기념일의 ID 하나를 주세요"},
        {"anniversary delete",
         {"ID"},
         "deletes the anniversary ID",
         {},
         RunAnniversaryDelete,
         nullptr},
        {"anniversary path",
         {},
         "the anniversary file in use (--data, else beside the programs, else the user's data "
         "folder)",
         {},
         RunAnniversaryPath,
         nullptr},
        {"anniversary upcoming",
         {},
         "the days on which anniversaries fall, one a line in date order: solar date, lunar "
         "MM-DD with \" (윤)\" after it for a leap month, ID, text with that year's count, "
         "tab-separated",
         {{"--days", "N", "look N days ahead, 1 to 3660 (default: 30)"},
          {"--from", "DATE", "start on DATE, YYYY-MM-DD (default: today)"}},
         RunAnniversaryUpcoming,
         nullptr},
        {"anniversary import",
         {"FILE"},
         "스프레드시트의 CSV 파일(UTF-8 또는 CP949, 첫 줄에 음력월, 음력일, 내용 같은 열 이름)이나 "
         "연락처의 vCard 파일(음력 생일)에서 기념일을 한 번에 더합니다. 이미 있는 기념일은 "
         "건너뜁니다. 마지막 줄에 더한 수, 건너뛴 수, 읽지 못한 수를 알려 줍니다",
         {{"--dry-run", nullptr,
           "더할 기념일과 마지막 줄의 수만 보여 주고 아무것도 바꾸지 않습니다"}},
         RunAnniversaryImport,
         nullptr},
        {"anniversary export",
         {"FILE"},
         "기념일 목록을 스프레드시트에서 여는 CSV 파일(UTF-8, 한국어 열 이름)로 씁니다. "
         "anniversary import로 다시 읽을 수 있습니다",
         {{"--force", nullptr, "파일이 있으면 바꿔 씁니다"}},
         RunAnniversaryExport,
         nullptr},
        {"day",
         {"[DATE]"},
         "everything about a solar day (default: today), LABEL<TAB>VALUE a line: 양력, 음력, "
         "간지, 띠, and the 절기, 공휴일 and 기념일 it has",
         {},
         RunDay,
         nullptr},
        {"terms",
         {"YEAR"},
         "the 24 solar terms of YEAR in time order, Korea Standard Time: YYYY-MM-DD HH:MM<TAB>NAME",
         {},
         RunTerms,
         nullptr},
        {"holidays",
         {"YEAR"},
         "the public holidays of YEAR in date order: YYYY-MM-DD<TAB>NAMES",
         {},
         RunHolidays,
         nullptr},
        {"cal",
         {"[YYYY-MM]"},
         "the month (default: this one) with each day's lunar day under it, then its terms, "
         "holidays and anniversaries",
         {},
         RunCal,
         nullptr},
        {"print month",
         {"YYYY-MM"},
         "the month as a wall calendar on one A4 landscape page of a PDF file (default: "
         "calendar-YYYY-MM.pdf)",
         {OutputOption, ForceOption},
         RunPrintMonth,
         nullptr},
        {"print year",
         {"YYYY"},
         "the twelve month pages of the year YYYY in one PDF file (default: calendar-YYYY.pdf)",
         {OutputOption, ForceOption},
         RunPrintYear,
         nullptr},
        {"print list",
         {"YYYY"},
         "the days of the year YYYY on which the anniversaries fall, as a list on A4 portrait "
         "pages of a PDF file (default: family-YYYY.pdf)",
         {OutputOption, ForceOption},
         RunPrintList,
         nullptr},
    };
    return commands;
}

std::optional<std::string> TRoruvContext::Value(std::string_view AOption) const {
    const auto found = Options.find(AOption);
    if (found == Options.end() || found->second.empty())
        return std::nullopt;
    return found->second.back();
}

std::optional<std::uint16_t> ParseWord(std::string_view AText) {
    if (AText.empty() || AText.front() < '0' || AText.front() > '9')
        return std::nullopt;
    const auto value = ParseDecimal(AText);
    if (!value || *value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

std::unique_ptr<TSpecifiedDateController> OpenAnniversaries(const TRoruvContext& AContext) {
    auto controller =
        std::make_unique<TSpecifiedDateController>(SpecifiedFilePlace(AContext.DataFile));
    // What the file held but could not be read is said once; the rest goes on.
    for (const std::string& message : controller->DataFile().LoadMessages())
        AContext.Err << message << "\n";
    return controller;
}

namespace {

// "add" of "anniversary add", "to-solar" of "to-solar".
std::string_view LastWord(std::string_view AName) {
    const auto space = AName.rfind(' ');
    return space == std::string_view::npos ? AName : AName.substr(space + 1);
}

// "anniversary" of "anniversary add"; empty for a command of one word.
std::string_view GroupOf(std::string_view AName) {
    const auto space = AName.rfind(' ');
    return space == std::string_view::npos ? std::string_view{} : AName.substr(0, space);
}

std::string Synopsis(const TRoruvCommand& ACommand) {
    std::string text = ACommand.Name;
    for (const char* word : ACommand.Words)
        text += fmt::format(" {0}", word);
    for (const TRoruvOption& option : ACommand.Options)
        text += option.ValueName ? fmt::format(" [{0} {1}]", option.Name, option.ValueName)
                                 : fmt::format(" [{0}]", option.Name);
    return text;
}

std::string WordsError(const TRoruvCommand& ACommand) {
    if (ACommand.WordsError)
        return ACommand.WordsError;
    std::string text = fmt::format("usage: roruv {0}", ACommand.Name);
    for (const char* word : ACommand.Words)
        text += fmt::format(" {0}", word);
    return text;
}

// A word written in brackets ("[DATE]") may be left out; such words come last.
bool WordsFit(const TRoruvCommand& ACommand, std::size_t ACount) {
    const auto required = std::count_if(ACommand.Words.begin(), ACommand.Words.end(),
                                        [](const char* AWord) { return AWord[0] != '['; });
    return ACount >= static_cast<std::size_t>(required) && ACount <= ACommand.Words.size();
}

// Too many or too few words: a word that looks like an option is the likely mistake.
std::string WordsMismatch(const TRoruvCommand& ACommand, const std::vector<std::string>& AWords) {
    for (const std::string& word : AWords)
        if (word.size() > 1 && word.front() == '-' && (word[1] < '0' || word[1] > '9'))
            return fmt::format("{0}: unknown option {1}", ACommand.Name, word);
    return WordsError(ACommand);
}

// "anniversary needs list, add, edit or delete".
std::string GroupError(std::string_view AGroup) {
    std::vector<std::string_view> names;
    for (const TRoruvCommand& command : RoruvCommands())
        if (GroupOf(command.Name) == AGroup)
            names.push_back(LastWord(command.Name));
    std::string text = fmt::format("{0} needs ", AGroup);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

std::string Usage() {
    std::string text = "usage:\n";
    for (const TRoruvCommand& command : RoruvCommands())
        text += fmt::format("  roruv {0}\n      {1}\n", Synopsis(command), command.Summary);
    text += "  roruv --version | --help | COMMAND --help\n";
    text += fmt::format("{0} {1} {2}\n", DataOption.Name, DataOption.ValueName, DataOption.Help);
    text += "DATE is YYYY-MM-DD; DATE - reads one date a line from standard input and answers "
            "each on a line of its own.\n";
    return text;
}

std::string OptionLine(const TRoruvOption& AOption) {
    const std::string name = AOption.ValueName
                                 ? fmt::format("{0} {1}", AOption.Name, AOption.ValueName)
                                 : std::string(AOption.Name);
    return fmt::format("  {0:<22} {1}\n", name, AOption.Help);
}

std::string CommandHelp(const TRoruvCommand& ACommand) {
    std::string text =
        fmt::format("usage: roruv {0}\n  {1}\noptions:\n", Synopsis(ACommand), ACommand.Summary);
    for (const TRoruvOption& option : ACommand.Options)
        text += OptionLine(option);
    text += OptionLine(DataOption);
    text += OptionLine({"-h, --help", nullptr, "this text"});
    return text;
}

std::string GroupHelp(std::string_view AGroup) {
    std::string text = "usage:\n";
    for (const TRoruvCommand& command : RoruvCommands())
        if (GroupOf(command.Name) == AGroup)
            text += fmt::format("  roruv {0}\n      {1}\n", Synopsis(command), command.Summary);
    return text;
}

// The parser built from the table: a subcommand per command (inside a subcommand per group),
// each with its options and one list for its words.
class TRoruvParser {
public:
    TRoruvParser() : FApp("roruv") {
        FApp.set_help_flag("-h,--help");
        FApp.require_subcommand(0, 1);
        FVersion = FApp.add_flag("--version");
        FData = AddOption(FApp, DataOption);
        for (const TRoruvCommand& command : RoruvCommands()) {
            CLI::App* parent = &FApp;
            if (const std::string_view group = GroupOf(command.Name); !group.empty())
                parent = Group(group);
            TLeaf leaf{
                &command, parent->add_subcommand(std::string(LastWord(command.Name))), nullptr, {}};
            // Every word that is not one of the command's options stays with the command, in
            // order, a word that starts with '-' too: "말" or "-_-" may be an anniversary's text.
            leaf.App->allow_extras();
            leaf.App->fallthrough(false); // a subcommand takes its group's setting
            leaf.Data = AddOption(*leaf.App, DataOption);
            for (const TRoruvOption& option : command.Options)
                leaf.Options.push_back(AddOption(*leaf.App, option));
            FLeaves.push_back(std::move(leaf));
        }
    }

    // Parses the words; on success the chosen command's row and its context's words and
    // options, nullptr for no command. Raises TUsageError for what does not follow the table.
    const TRoruvCommand* Parse(const std::vector<std::string>& AArgs, TRoruvContext& AContext,
                               std::ostream& AOut, bool& AHelped) {
        AHelped = false;
        std::vector<std::string> reversed(AArgs.rbegin(), AArgs.rend());
        try {
            FApp.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            AOut << HelpOfChosen();
            AHelped = true;
            return nullptr;
        } catch (const CLI::ParseError& e) {
            throw TUsageError(Explain(e));
        }
        if (FData->count() > 0)
            AContext.DataFile = FData->results().back();
        const TLeaf* leaf = Chosen();
        if (leaf != nullptr && leaf->Data->count() > 0)
            AContext.DataFile = leaf->Data->results().back();
        if (FVersion->count() > 0) {
            AOut << "roruv " << RORUV_VERSION_TEXT << "\n";
            AHelped = true;
            return nullptr;
        }
        if (leaf == nullptr) {
            const std::string group = ChosenGroup();
            throw TUsageError(group.empty() ? "no command" : GroupError(group));
        }
        AContext.Args = leaf->App->remaining();
        if (!WordsFit(*leaf->Command, AContext.Args.size()))
            throw TUsageError(WordsMismatch(*leaf->Command, AContext.Args));
        for (std::size_t i = 0; i < leaf->Options.size(); ++i)
            if (leaf->Options[i]->count() > 0)
                AContext.Options[leaf->Command->Options[i].Name] = leaf->Options[i]->results();
        return leaf->Command;
    }

private:
    struct TLeaf {
        const TRoruvCommand* Command;
        CLI::App* App;
        CLI::Option* Data;
        std::vector<CLI::Option*> Options;
    };

    // An option given twice keeps every value; the last one counts.
    static CLI::Option* AddOption(CLI::App& AApp, const TRoruvOption& AOption) {
        if (AOption.ValueName == nullptr)
            return AApp.add_flag(AOption.Name);
        return AApp.add_option(AOption.Name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    CLI::App* Group(std::string_view AName) {
        for (CLI::App* group : FGroups)
            if (group->get_name() == AName)
                return group;
        CLI::App* group = FApp.add_subcommand(std::string(AName));
        group->fallthrough();
        group->require_subcommand(0, 1);
        FGroups.push_back(group);
        return group;
    }

    const TLeaf* Chosen() const {
        for (const TLeaf& leaf : FLeaves)
            if (leaf.App->parsed())
                return &leaf;
        return nullptr;
    }

    std::string ChosenGroup() const {
        for (const CLI::App* group : FGroups)
            if (group->parsed())
                return group->get_name();
        return {};
    }

    std::string HelpOfChosen() const {
        if (const TLeaf* leaf = Chosen())
            return CommandHelp(*leaf->Command);
        if (const std::string group = ChosenGroup(); !group.empty())
            return GroupHelp(group);
        return Usage();
    }

    // The table's words for what CLI11 found wrong.
    std::string Explain(const CLI::ParseError& AError) const {
        const TLeaf* leaf = Chosen();
        const std::string command = leaf ? leaf->Command->Name : ChosenGroup();
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&AError) != nullptr) {
            // "--mode: 1 required TEXT missing": an option given without its value.
            const std::string what = AError.what();
            const std::string option = what.substr(0, what.find(':'));
            if (option == DataOption.Name)
                return "--data needs a file";
            return fmt::format("{0} {1} needs a value", command, option);
        }
        const std::vector<std::string> extras = FApp.remaining(true);
        if (leaf != nullptr)
            return WordsMismatch(*leaf->Command, extras);
        if (!command.empty())
            return GroupError(command);
        if (!extras.empty())
            return "unknown command: " + extras.front();
        return AError.what();
    }

    CLI::App FApp;
    CLI::Option* FVersion = nullptr;
    CLI::Option* FData = nullptr;
    std::vector<CLI::App*> FGroups;
    std::vector<TLeaf> FLeaves;
};

} // namespace

int RunRoruv(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
             std::ostream& AErr, const TSyncCommands* ASync, const TPrintCommands* APrint) {
    TRoruvContext context{{}, std::nullopt, AIn, AOut, AErr, {}, ASync, APrint};
    try {
        TRoruvParser parser;
        bool helped = false;
        const TRoruvCommand* command = parser.Parse(AArgs, context, AOut, helped);
        if (helped)
            return ExitOk;
        return command->Handler(context);
    } catch (const TUsageError& e) {
        AErr << "roruv: " << e.what() << "\n" << Usage();
        return ExitUsage;
    } catch (const std::exception& e) {
        AErr << e.what() << "\n";
        return ExitFailure;
    }
}
