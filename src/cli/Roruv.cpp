/*
 * Turns one command line into a call of one handler and an exit status. RunRoruv builds a CLI11
 * parser from the static command table, and Parse picks a row and fills a TRoruvContext with the
 * words, the options given and the anniversary file. The parser is then destroyed, and the row's
 * handler runs on that context. Misuse found on the way, by the parser or by a handler, travels as
 * TUsageError and ends as a short message with status 2; other exceptions end with status 1. The
 * help and error texts are put together from the same rows, so they follow a change of the table.
 */
#include "cli/Roruv.h"

#include "RoruvVersion.h"
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataController.h"
#include "common/Decimal.h"
#include "common/Exception.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fmt/format.h>
#include <iostream>

namespace {

// Options that several commands share.
const TRoruvOption OutputOption{"-o", "FILE", "쓸 파일 (기본: 창에서 권하는 이름, 현재 폴더에)"};
const TRoruvOption TermsOption{
    "--terms", nullptr, "해마다 24절기도 넣습니다 (제목은 절기 이름, 설명은 한국 표준시 시각)"};
// anniversary export has a --force of its own in its row, with other wording; a change of this
// help does not reach it.
const TRoruvOption ForceOption{"--force", nullptr, "파일이 이미 있으면 바꿉니다 (보통 파일만)"};
const TRoruvOption StandardOption{
    "--standard", nullptr,
    "달력 프로그램과 웹 달력이 읽는 UTF-8 형식으로 씁니다 (기본: 휴대폰 형식)"};
const TRoruvOption RemindOption{
    "--remind", "DAYS",
    "일정마다 DAYS일 전 09:00에 알림 (DAYS는 0에서 30까지를 쉼표로 나눠, 0은 당일); "
    "--standard 형식에서만"};
// to-solar does not share this one: there --leap says that the DATE given is a day of a leap
// month, while here it marks the anniversary itself, which also has to fall somewhere in years
// without that month.
const TRoruvOption LeapOption{
    "--leap", nullptr, "윤달 기념일: 그 윤달이 있는 해에는 윤달에, 없는 해에는 평달에 듭니다"};
// What an anniversary knows of its person; add and edit take them alike.
const TRoruvOption KindOption{
    "--kind", "생신|기일|결혼",
    "생신(생일), 기일(제사), 결혼(결혼기념일) 가운데 하나: 해마다 제목에 그해의 나이나 햇수가 "
    "붙습니다"};
const TRoruvOption YearOption{
    "--year", "YYYY", "태어난, 돌아가신 또는 결혼한 음력 연도, 1000에서 2100까지 (--kind와 함께)"};
const TRoruvOption EveOption{"--eve", nullptr,
                             "기일 전날 지내는 제사 (입제): 일정이 기일 하루 전에 듭니다"};
const TRoruvOption RitesOption{
    "--rites", nullptr,
    "돌아가신 해(--year)를 정한 기일의 49재·백일 일정: 돌아가신 날을 1일째로 세어 삼우제, 초재부터 "
    "49재, 백일"};
// The two rules in this help agree with each other: with the day of death as day 1, a three-day
// funeral buries on day 3, and two days later is day 5.
const TRoruvOption BurialOption{"--burial", "YYYY-MM-DD",
                                "장례(안장)한 양력 날짜, 돌아가신 날부터 30일 안: 삼우제가 그 이틀 "
                                "뒤에 듭니다 (없으면 3일장으로 "
                                "보아 5일째)"};
const TRoruvOption ManAgeOption{
    "--man-age", nullptr, "생신의 칠순부터를 전통 나이 대신 만 나이로 셉니다 (만 70세에 칠순)"};

// The sync commands' options. The password comes from RORUV_CALDAV_PASSWORD, ~/.netrc or a
// prompt on the terminal, never from the command line.
const TRoruvOption UrlOption{"--url", "URL",
                             "달력, 또는 서버 (호스트 이름만 주면 https://)나 서버의 아무 주소"};
const TRoruvOption CalendarOption{"--calendar", "NAME",
                                  "--url이 달력이 아닐 때: 그 표시 이름의 달력"};
const TRoruvOption CreateOption{"--create", "NAME",
                                "--url이 달력이 아닐 때: 그 이름의 달력, 없으면 만듭니다"};
const TRoruvOption AllowHttpOption{
    "--allow-http", nullptr,
    "다른 컴퓨터로 암호를 암호화 없는 http://로 보냅니다 (이 옵션 없이는 거부)"};
const TRoruvOption UserOption{
    "--user", "NAME",
    "로그인 이름; 암호는 RORUV_CALDAV_PASSWORD, 없으면 ~/.netrc, 없으면 입력을 받습니다"};
// Of the rows, only sync lunar uses this wording. sync anniversaries changes both sides and
// anniversary import changes the list, so each describes its own --dry-run.
const TRoruvOption DryRunOption{"--dry-run", nullptr,
                                "바뀔 개수만 보여 주고 아무것도 바꾸지 않습니다"};
const TRoruvOption CACertOption{"--cacert", "FILE", "서버 인증서가 이어져야 하는 CA 인증서"};

// No row lists this option. The parser adds it by itself, both before the command and on the
// command, the help texts append it, and Explain compares with its name to word the error for a
// missing file.
const TRoruvOption DataOption{"--data", "FILE",
                              "(모든 명령) 기념일 파일 (기본: anniversary path가 보여 주는 파일)"};

} // namespace

const std::vector<TRoruvCommand>& RoruvCommands() {
    // Built on the first call and kept until the program ends, so pointers to rows stay valid
    // after the parser is gone. In a row, a last field of nullptr lets WordsError make the message
    // from the words, and a word in brackets is optional. An option's Name is both what CLI11
    // parses and the key under which the handler finds it in the context, so the two must be
    // changed together.
    static const std::vector<TRoruvCommand> commands = {
        {"to-solar",
         {"DATE"},
         "음력 DATE를 양력으로: YYYY-MM-DD를 보여 줍니다",
         {{"--leap", nullptr, "DATE가 윤달의 날입니다"}},
         RunToSolar,
         "DATE 하나나 -를 주어야 합니다"},
        {"to-lunar",
         {"DATE"},
         "양력 DATE를 음력으로: YYYY-MM-DD를 보여 주고, 윤달이면 뒤에 \" (윤)\"",
         {},
         RunToLunar,
         "DATE 하나나 -를 주어야 합니다"},
        {"lunar-ics",
         {"FROM", "TO"},
         "FROM년부터 TO년까지의 음력 달력을 iCalendar 파일로",
         {{"--mode", "kor|5|10|15", "보여 줄 음력 날 (기본: kor)"},
          TermsOption,
          OutputOption,
          ForceOption,
          StandardOption,
          RemindOption},
         RunLunarIcs,
         "lunar-ics에는 FROM과 TO가 필요합니다"},
        {"anniversary-ics",
         {"FROM", "TO"},
         "FROM년부터 TO년까지의 기념일을 iCalendar 파일로",
         {{"--no-date", nullptr, "제목에 음력 날짜를 붙이지 않습니다"},
          OutputOption,
          ForceOption,
          StandardOption,
          RemindOption},
         RunAnniversaryIcs,
         "anniversary-ics에는 FROM과 TO가 필요합니다"},
        {"sync anniversaries",
         {"FROM", "TO"},
         "기념일을 CalDAV 달력과 기념일마다 양쪽으로 맞춥니다 (FROM년부터 TO년까지의 일정)",
         {UrlOption,
          UserOption,
          CalendarOption,
          CreateOption,
          {"--no-date", nullptr, "제목에 음력 날짜를 붙이지 않습니다"},
          RemindOption,
          {"--dry-run", nullptr, "양쪽에서 무엇이 바뀔지 보여 주고 어느 쪽도 바꾸지 않습니다"},
          {"--force-delete", nullptr,
           "지난 맞춤 뒤로 목록이 비어 서버의 일정을 모두 지우게 될 때도 그대로 합니다"},
          CACertOption,
          AllowHttpOption},
         RunSyncAnniversaries,
         "sync anniversaries에는 FROM과 TO가 필요합니다"},
        {"sync lunar",
         {"FROM", "TO"},
         "CalDAV 달력을 FROM년부터 TO년까지의 음력 달력과 맞춥니다",
         {UrlOption,
          UserOption,
          CalendarOption,
          CreateOption,
          {"--mode", "kor|5|10|15", "보여 줄 음력 날 (기본: kor)"},
          TermsOption,
          RemindOption,
          DryRunOption,
          CACertOption,
          AllowHttpOption},
         RunSyncLunar,
         "sync lunar에는 FROM과 TO가 필요합니다"},
        {"calendars",
         {},
         "CalDAV 계정에서 일정을 받는 달력, 한 줄에 하나씩: 주소, 탭, 이름",
         {UrlOption, UserOption, CACertOption, AllowHttpOption},
         RunCalendars,
         nullptr},
        {"anniversary list",
         {},
         "한 줄에 하나씩, 탭으로 나눠: ID, 월, 일 (99는 말일, 윤달이면 뒤에 \" (윤)\"), 내용, "
         "그리고 정해 둔 것만 종류, 연도, 입제, 만 나이, 49재·백일 일정, 장례 YYYY-MM-DD",
         {},
         RunAnniversaryList,
         nullptr},
        {"anniversary add",
         {"MONTH", "DAY", "TEXT"},
         "말일은 DAY에 말, 말일이나 99; 새 ID를 보여 줍니다",
         {LeapOption, KindOption, YearOption, EveOption, ManAgeOption, RitesOption, BurialOption},
         RunAnniversaryAdd,
         nullptr},
        {"anniversary edit",
         {"ID", "MONTH", "DAY", "TEXT"},
         "기념일 ID의 날짜, 내용, 사람을 새로 정합니다: 주지 않은 것은 지워집니다 (--leap이 "
         "없으면 평달, --kind가 없으면 종류 없음)",
         {LeapOption, KindOption, YearOption, EveOption, ManAgeOption, RitesOption, BurialOption},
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
           "종류를 지웁니다 (연도, 입제, 만 나이, 49재·백일 일정, 장례일이 있으면 그것도 지우도록 "
           "함께 주세요)"},
          YearOption,
          {"--no-year", nullptr, "연도를 지웁니다"},
          EveOption,
          {"--no-eve", nullptr, "입제를 지웁니다: 기일 당일에 지냅니다"},
          ManAgeOption,
          {"--no-man-age", nullptr, "칠순부터 세는 나이로 셉니다"},
          RitesOption,
          {"--no-rites", nullptr, "49재·백일 일정을 지웁니다"},
          BurialOption,
          {"--no-burial", nullptr, "장례일을 지웁니다: 삼우제를 3일장으로 보아 5일째에 둡니다"}},
         RunAnniversarySet,
         "anniversary set에는 바꿀 기념일의 ID 하나를 주세요"},
        {"anniversary delete", {"ID"}, "기념일 ID를 지웁니다", {}, RunAnniversaryDelete, nullptr},
        {"anniversary path",
         {},
         "쓰고 있는 기념일 파일 (--data, 없으면 프로그램 옆, 없으면 사용자의 데이터 폴더)",
         {},
         RunAnniversaryPath,
         nullptr},
        {"anniversary upcoming",
         {},
         "기념일이 드는 날, 날짜 순으로 한 줄에 하나씩, 탭으로 나눠: 양력 날짜, 음력 MM-DD "
         "(윤달이면 뒤에 \" (윤)\"), ID, 그해의 나이나 햇수, 또는 49재·백일 일정의 이름이 붙은 "
         "내용",
         {{"--days", "N", "N일 앞까지, 1에서 3660까지 (기본: 30)"},
          {"--from", "DATE", "DATE부터, YYYY-MM-DD (기본: 오늘)"}},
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
         "양력 하루의 모든 것 (기본: 오늘), 한 줄에 LABEL<TAB>VALUE: 양력, 음력, 간지, 띠, "
         "손 (손이 있는 방향, 손없는날이면 \"없음 (손없는날)\"), 그리고 그날의 절기, 공휴일, "
         "기념일",
         {},
         RunDay,
         nullptr},
        {"terms",
         {"YEAR"},
         "YEAR년의 24절기, 시각 순으로, 한국 표준시: YYYY-MM-DD HH:MM<TAB>NAME",
         {},
         RunTerms,
         nullptr},
        {"holidays",
         {"YEAR"},
         "YEAR년의 공휴일, 날짜 순으로: YYYY-MM-DD<TAB>NAMES",
         {},
         RunHolidays,
         nullptr},
        {"cal",
         {"[YYYY-MM]"},
         "한 달 (기본: 이번 달), 날마다 아래에 음력 날을 적고, 이어서 그달의 절기, 공휴일, "
         "기념일",
         {{"--moving-days", nullptr, "손없는날의 음력 날 뒤에 *를 붙입니다"}},
         RunCal,
         nullptr},
        {"today",
         {},
         "패널과 프롬프트에 쓸 오늘의 한 줄: 음력 날짜, 오늘의 공휴일이나 절기 또는 7일 안의 "
         "다음 절기, 30일 안의 다음 기념일 (음력 11.10 · 동지 D-4 · 할아버지 제사 D-6)",
         {{"--format", "F",
           "줄의 형식: {lunar} 음력 날짜, {ganji} 간지, {term} 절기, {holiday} 공휴일, {next} "
           "다음 기념일; 중괄호 자체는 {{와 }}"}},
         RunToday,
         nullptr},
        {"remind",
         {},
         "오늘의 알림을 알림 설정의 날짜대로 한 줄에 하나씩: 알림이 없어도 상태 0으로 끝나므로 "
         "cron이나 systemd 타이머에서 하루 한 번 부를 수 있습니다",
         {{"--days", "LIST",
           "알림 설정 대신 며칠 전에 알릴지, 0에서 30 사이를 쉼표로 (0: 당일; 예: 0,3)"}},
         RunRemind,
         nullptr},
        {"moving-days",
         {"YYYY-MM"},
         "그달의 손없는날 (음력 9일, 10일, 19일, 20일, 29일, 30일), 한 줄에 하나씩: "
         "YYYY-MM-DD (요일)<TAB>음력 M월 D일 (윤달이면 뒤에 \" (윤)\")",
         {{"--weekend", nullptr, "토요일, 일요일과 공휴일만"}},
         RunMovingDays,
         nullptr},
        {"print month",
         {"YYYY-MM"},
         "그달을 벽걸이 달력처럼 A4 가로 한 쪽의 PDF 파일로 (기본: calendar-YYYY-MM.pdf)",
         {OutputOption,
          ForceOption,
          {"--moving-days", nullptr,
           "손없는날마다 칸의 음력 날 아래에 \"손없는날\"이라고 적습니다"}},
         RunPrintMonth,
         nullptr},
        {"print year",
         {"YYYY"},
         "YYYY년의 열두 달 쪽을 PDF 파일 하나로 (기본: calendar-YYYY.pdf)",
         {OutputOption, ForceOption},
         RunPrintYear,
         nullptr},
        {"print list",
         {"YYYY"},
         "YYYY년에 기념일이 드는 날을 A4 세로 쪽의 목록으로 PDF 파일에 (기본: "
         "family-YYYY.pdf)",
         {OutputOption, ForceOption},
         RunPrintList,
         nullptr},
    };
    return commands;
}

// With "--mode 5 --mode kor" the stored values are "5" and "kor", and the answer is "kor".
std::optional<std::string> TRoruvContext::Value(std::string_view AOption) const {
    // The map's transparent comparator (std::less<>) lets a string_view be looked up without
    // making a std::string of it.
    const auto found = Options.find(AOption);
    // The second test keeps back() off an empty vector, where it would be undefined.
    if (found == Options.end() || found->second.empty())
        return std::nullopt;
    return found->second.back();
}

std::optional<std::uint16_t> ParseWord(std::string_view AText) {
    // The first character must be a digit, which turns away a sign or a leading blank before
    // ParseDecimal sees the text. The empty test comes first because front() needs a character.
    if (AText.empty() || AText.front() < '0' || AText.front() > '9')
        return std::nullopt;
    const auto value = ParseDecimal(AText);
    // Checked before the cast, which would otherwise wrap: 65536 would become 0 and pass for a
    // real number.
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
    // Splits at the last space, as GroupOf does, so the group, a space and this word give the full
    // name back. The result is a view into AName and lives no longer than its text.
    const auto space = AName.rfind(' ');
    return space == std::string_view::npos ? AName : AName.substr(space + 1);
}

// "anniversary" of "anniversary add"; empty for a command of one word.
std::string_view GroupOf(std::string_view AName) {
    const auto space = AName.rfind(' ');
    // The npos test matters here: substr(0, npos) is the whole text, so without it "to-solar"
    // would become a group of its own name.
    return space == std::string_view::npos ? std::string_view{} : AName.substr(0, space);
}

// The usage line without the program's name, such as "print year YYYY [-o FILE] [--force]" or
// "remind [--days LIST]". Square brackets around an option are added here, while those of an
// optional word are already in the table.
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
    // A row may hold nullptr here, and a std::string must not be made from that, hence the test.
    // For "anniversary delete" the text built below is "사용법: roruv anniversary delete ID".
    if (ACommand.WordsError)
        return ACommand.WordsError;
    std::string text = fmt::format("사용법: roruv {0}", ACommand.Name);
    for (const char* word : ACommand.Words)
        text += fmt::format(" {0}", word);
    return text;
}

// A word written in brackets ("[DATE]") may be left out; such words come last.
bool WordsFit(const TRoruvCommand& ACommand, std::size_t ACount) {
    // Only the number of words without a bracket counts, not where they stand. "day" has none, so
    // it takes 0 or 1 words; "lunar-ics" has two, so it takes exactly 2. count_if gives a signed
    // number, hence the cast before comparing with ACount.
    const auto required = std::count_if(ACommand.Words.begin(), ACommand.Words.end(),
                                        [](const char* AWord) { return AWord[0] != '['; });
    return ACount >= static_cast<std::size_t>(required) && ACount <= ACommand.Words.size();
}

// Too many or too few words: a word that looks like an option is the likely mistake.
std::string WordsMismatch(const TRoruvCommand& ACommand, const std::vector<std::string>& AWords) {
    // A lone "-" (standard input) and something like "-5" are not taken for options. The size test
    // also has to come before word[1] is read. For "to-solar --foo 2024-01-01" there are two words
    // where one fits, and the message names --foo rather than the count. When the number of words
    // is right this is not reached, so a text that starts with '-' goes through.
    for (const std::string& word : AWords)
        if (word.size() > 1 && word.front() == '-' && (word[1] < '0' || word[1] > '9'))
            return fmt::format("{0}: 알 수 없는 옵션입니다: {1}", ACommand.Name, word);
    return WordsError(ACommand);
}

// "anniversary 다음에는 list, add, edit, delete 중 하나를 주어야 합니다".
std::string GroupError(std::string_view AGroup) {
    // The views point into the table's own strings, and the names come in table order: for "print"
    // the list reads "month, year, list".
    std::vector<std::string_view> names;
    for (const TRoruvCommand& command : RoruvCommands())
        if (GroupOf(command.Name) == AGroup)
            names.push_back(LastWord(command.Name));
    std::string text = fmt::format("{0} 다음에는 ", AGroup);
    for (std::size_t i = 0; i < names.size(); ++i)
        text += fmt::format("{0}{1}", i > 0 ? ", " : "", names[i]);
    return text + " 중 하나를 주어야 합니다";
}

// The help for the whole program: a synopsis and a summary per row, then --data once, since
// Synopsis shows only the options of the row itself.
std::string Usage() {
    std::string text = "사용법:\n";
    for (const TRoruvCommand& command : RoruvCommands())
        text += fmt::format("  roruv {0}\n      {1}\n", Synopsis(command), command.Summary);
    text += "  roruv --version | --help | COMMAND --help\n";
    text += fmt::format("{0} {1} {2}\n", DataOption.Name, DataOption.ValueName, DataOption.Help);
    text += "DATE는 YYYY-MM-DD입니다. DATE 자리에 -를 주면 표준 입력에서 한 줄에 날짜 하나씩 "
            "읽고 한 줄에 하나씩 답합니다.\n";
    return text;
}

std::string OptionLine(const TRoruvOption& AOption) {
    const std::string name = AOption.ValueName
                                 ? fmt::format("{0} {1}", AOption.Name, AOption.ValueName)
                                 : std::string(AOption.Name);
    // Pads the name to 22 columns so that the help texts line up: "-o FILE" has 7 characters and
    // gets 15 blanks more. A longer name is not cut; its help just starts further to the right.
    return fmt::format("  {0:<22} {1}\n", name, AOption.Help);
}

std::string CommandHelp(const TRoruvCommand& ACommand) {
    std::string text =
        fmt::format("사용법: roruv {0}\n  {1}\n옵션:\n", Synopsis(ACommand), ACommand.Summary);
    for (const TRoruvOption& option : ACommand.Options)
        text += OptionLine(option);
    // These two are in no row, so they are added by hand. They also keep the options heading from
    // standing over nothing for commands without options, such as anniversary path.
    text += OptionLine(DataOption);
    text += OptionLine({"-h, --help", nullptr, "이 도움말"});
    return text;
}

// Like Usage, but with only the rows of one group, for "roruv anniversary --help".
std::string GroupHelp(std::string_view AGroup) {
    std::string text = "사용법:\n";
    for (const TRoruvCommand& command : RoruvCommands())
        if (GroupOf(command.Name) == AGroup)
            text += fmt::format("  roruv {0}\n      {1}\n", Synopsis(command), command.Summary);
    return text;
}

// The parser built from the table: a subcommand per command (inside a subcommand per group),
// each with its options and one list for its words.
class TRoruvParser {
public:
    // Every command gets its subcommand, so that any word names what it names; only a command
    // whose name is among AArgs gets its options, since no other can be chosen by them. Adding
    // every command's options was a quarter of the instructions of starting roruv
    // (bench/README.md), and roruv today may run at every prompt.
    explicit TRoruvParser(const std::vector<std::string>& AArgs) : FApp("roruv") {
        // CLI11 subcommands copy the help flag of their parent when they are created, so this has
        // to come before the loop below.
        FApp.set_help_flag("-h,--help");
        // Zero commands are allowed so that --version can stand alone and Parse can word the error
        // for a missing command itself. The maximum of one makes CLI11 stop looking for command
        // names once one is chosen: a later word such as "today" stays a plain word and can be an
        // anniversary's text.
        FApp.require_subcommand(0, 1);
        FVersion = FApp.add_flag("--version");
        // This one takes "roruv --data FILE anniversary list". A command gets another of its own
        // below, because its options do not fall through to the program.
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
            // Falling through would hand the command's words and unknown options up to its group,
            // and remaining() on the command would miss them.
            leaf.App->fallthrough(false); // a subcommand takes its group's setting
            // Compares the last word only, so "list" prepares both "anniversary list" and "print
            // list", and a plain word that equals a command's name prepares that command for
            // nothing. What counts is the other direction: a command CLI11 chooses has its name
            // among AArgs, so its Data is set, and Parse relies on that.
            if (std::find(AArgs.begin(), AArgs.end(), LastWord(command.Name)) != AArgs.end()) {
                leaf.Data = AddOption(*leaf.App, DataOption);
                for (const TRoruvOption& option : command.Options)
                    leaf.Options.push_back(AddOption(*leaf.App, option));
            }
            FLeaves.push_back(std::move(leaf));
        }
    }

    // Parses the words; on success the chosen command's row and its context's words and
    // options, nullptr for no command. Raises TUsageError for what does not follow the table.
    const TRoruvCommand* Parse(const std::vector<std::string>& AArgs, TRoruvContext& AContext,
                               std::ostream& AOut, bool& AHelped) {
        // Parse returns nullptr with this set to true when help or the version was printed. A
        // missing command does not come back as nullptr but as a TUsageError.
        AHelped = false;
        // CLI11 takes a vector of arguments from its back, so the words go in reversed:
        // "anniversary", "list" becomes "list", "anniversary".
        std::vector<std::string> reversed(AArgs.rbegin(), AArgs.rend());
        try {
            FApp.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            // CallForHelp is itself a ParseError, so its catch has to stand before the general
            // one, or a request for help would end as a usage error. The words are counted later,
            // so "to-solar --help" needs no DATE.
            AOut << HelpOfChosen();
            AHelped = true;
            return nullptr;
        } catch (const CLI::ParseError& e) {
            throw TUsageError(Explain(e));
        }
        // Set first from the --data before the command; one after the command then replaces it.
        // "roruv --data a.dat anniversary list --data b.dat" uses b.dat.
        if (FData->count() > 0)
            AContext.DataFile = FData->results().back();
        const TLeaf* leaf = Chosen();
        if (leaf != nullptr && leaf->Data->count() > 0)
            AContext.DataFile = leaf->Data->results().back();
        // Stands before the test for a missing command, since "roruv --version" chooses none. With
        // a command beside it, the version is printed and the command does not run.
        if (FVersion->count() > 0) {
            AOut << "roruv " << RORUV_VERSION_TEXT << "\n";
            AHelped = true;
            return nullptr;
        }
        // Reached when the words ended too early: either nothing was given, or only a group such
        // as "anniversary". Unknown words have already failed inside FApp.parse.
        if (leaf == nullptr) {
            const std::string group = ChosenGroup();
            throw TUsageError(group.empty() ? "명령을 주어야 합니다" : GroupError(group));
        }
        // The command accepts extras, so these are the words CLI11 did not take as options, in the
        // order given. CLI11 does not know how many the row wants; the next test checks that.
        AContext.Args = leaf->App->remaining();
        if (!WordsFit(*leaf->Command, AContext.Args.size()))
            throw TUsageError(WordsMismatch(*leaf->Command, AContext.Args));
        // Pairs the two lists by index, which works because the constructor added the options in
        // the row's order. Options that were not given get no entry, and that is what makes Has()
        // mean "given".
        for (std::size_t i = 0; i < leaf->Options.size(); ++i)
            if (leaf->Options[i]->count() > 0)
                AContext.Options[leaf->Command->Options[i].Name] = leaf->Options[i]->results();
        return leaf->Command;
    }

    // The command, or the group, that the words chose so far; empty for none.
    std::string ChosenName() const {
        // Still answers after Parse has thrown, because the CLI11 objects keep what they had
        // parsed until then.
        const TLeaf* leaf = Chosen();
        return leaf ? leaf->Command->Name : ChosenGroup();
    }

private:
    // Ties a row of the table to the CLI11 objects made for it. None of the pointers owns
    // anything: the row is in the static table, and FApp owns the subcommand and its options.
    struct TLeaf {
        const TRoruvCommand* Command;
        CLI::App* App;
        // nullptr when the command's name is not among the arguments; read it only on the leaf
        // that Chosen() returns.
        CLI::Option* Data;
        // In the order of Command->Options, or empty when the command was not prepared.
        std::vector<CLI::Option*> Options;
    };

    // An option given twice keeps every value; the last one counts.
    static CLI::Option* AddOption(CLI::App& AApp, const TRoruvOption& AOption) {
        if (AOption.ValueName == nullptr)
            return AApp.add_flag(AOption.Name);
        // Under CLI11's default policy, repeating an option that takes one value is an error;
        // TakeAll keeps the values for Value() to pick from.
        return AApp.add_option(AOption.Name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // Finds the group's subcommand or creates it, so that all rows of a group share one. Adding
    // the same name to FApp a second time would make CLI11 throw.
    CLI::App* Group(std::string_view AName) {
        for (CLI::App* group : FGroups)
            if (group->get_name() == AName)
                return group;
        CLI::App* group = FApp.add_subcommand(std::string(AName));
        // Lets an option between the group and the command reach the program's own, as in "roruv
        // anniversary --data FILE list".
        group->fallthrough();
        // The same limits as for the program: a group alone parses and gets GroupError from Parse,
        // and a word after the chosen command cannot choose another one.
        group->require_subcommand(0, 1);
        FGroups.push_back(group);
        return group;
    }

    // At most one command can be parsed under the limits set in the constructor, so the first
    // match is the only one.
    const TLeaf* Chosen() const {
        for (const TLeaf& leaf : FLeaves)
            if (leaf.App->parsed())
                return &leaf;
        return nullptr;
    }

    // A group counts as parsed when one of its commands was chosen too, so callers ask Chosen()
    // first and come here only when it finds nothing.
    std::string ChosenGroup() const {
        for (const CLI::App* group : FGroups)
            if (group->parsed())
                return group->get_name();
        return {};
    }

    // Goes from the narrowest to the widest: the chosen command, else the chosen group, else the
    // whole usage.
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
            // Takes the text before the first colon: from the message above, "--mode". This
            // depends on CLI11 starting the message with the option's name.
            const std::string option = what.substr(0, what.find(':'));
            // Has a sentence without a command's name, because --data may come before the command,
            // when there is none to name yet.
            if (option == DataOption.Name)
                return "--data에는 파일을 주어야 합니다";
            return fmt::format("{0}: {1}에는 값을 주어야 합니다", command, option);
        }
        // Asks recursively, since a word nobody took may be held by the program or by a
        // subcommand.
        const std::vector<std::string> extras = FApp.remaining(true);
        if (leaf != nullptr)
            return WordsMismatch(*leaf->Command, extras);
        // A group was chosen but no command in it, as with "anniversary foo": the answer lists the
        // commands the group has.
        if (!command.empty())
            return GroupError(command);
        if (!extras.empty())
            return "알 수 없는 명령입니다: " + extras.front();
        return fmt::format("명령줄을 읽을 수 없습니다: {0}", AError.what());
    }

    // Owns every subcommand and option that the pointers below refer to, so they are valid only as
    // long as the parser is.
    CLI::App FApp;
    CLI::Option* FVersion = nullptr;
    CLI::Option* FData = nullptr;
    std::vector<CLI::App*> FGroups;
    std::vector<TLeaf> FLeaves;
};

} // namespace

int RunRoruv(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
             std::ostream& AErr, const TSyncCommands* ASync, const TPrintCommands* APrint) {
    // Filled by position, in the order of the fields in TRoruvContext; a field added or moved
    // there has to be followed here.
    TRoruvContext context{{}, std::nullopt, AIn, AOut, AErr, {}, ASync, APrint};
    // What a usage error names as the place of the rest of the help.
    std::string chosen;
    try {
        bool helped = false;
        const TRoruvCommand* command = nullptr;
        {
            // The parser is gone before the command runs: the memory it took goes back to the
            // heap, where the command's own buffers find it already touched, instead of taking
            // fresh pages of their own (each a page fault, some 10 µs on a virtual machine).
            TRoruvParser parser(AArgs);
            try {
                command = parser.Parse(AArgs, context, AOut, helped);
            } catch (const TUsageError&) {
                // Has to be read here, while the parser still exists: the rethrow leaves the block
                // and destroys it before the outer catch builds its message.
                chosen = parser.ChosenName();
                throw;
            }
        }
        // command is nullptr in this case, so this must come before command->Name is read.
        if (helped)
            return ExitOk;
        // Set before the handler runs, so that a TUsageError the handler throws also points to
        // this command's help, for example 'roruv anniversary add --help'.
        chosen = command->Name;
        return command->Handler(context);
    } catch (const TUsageError& e) {
        // The one line that says what is wrong, and where the whole usage is.
        AErr << "roruv: " << e.what() << "\n"
             << fmt::format("자세한 사용법은 'roruv {0}--help'를 보세요.\n",
                            chosen.empty() ? "" : chosen + " ");
        // TUsageError derives from std::exception, so its catch has to stay ahead of the next one,
        // which would print the message without the hint and return status 1.
        return ExitUsage;
    } catch (const std::exception& e) {
        AErr << e.what() << "\n";
        return ExitFailure;
    }
}
