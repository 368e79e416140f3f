#include "facts/Holidays.h"

#include "conversion/qzLunarDateConverter.h"
#include "conversion/SolarTerms.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace {

// The years a rule is in force, both included.
struct TYearSpan {
    int First = 0;
    int Last = 9999;
    bool Contains(int AYear) const { return AYear >= First && AYear <= Last; }
};

// When a holiday that falls on a day off gives a substitute day.
enum class TSubstituteCase {
    SundayOrHoliday,  // on a Sunday or with another holiday
    WeekendOrHoliday, // on a Saturday, a Sunday or with another holiday
};

struct TMonthDay {
    std::uint16_t Month = 0;
    std::uint16_t Day = 0; // LastDayOfMonth for a lunar month's last day
};

// The elections at the end of a term: the day the term in office ends, the length of each term
// after it, and how many days before a term's end its election falls at the earliest.
struct TTermEnd {
    TSolarDateRec Day;
    int TermYears = 0;
    int DaysBefore = 0;
};

} // namespace

// One line of a holiday file: a yearly rule, a one-off day or a term-end election.
struct THolidayRule {
    std::string Name;
    std::optional<TSolarDateRec> OneOff; // a one-off day
    std::optional<TTermEnd> TermEnd;     // a term-end election; neither: a yearly rule
    bool Lunar = false;
    std::vector<TMonthDay> Days;
    TYearSpan Years;
    std::optional<TYearSpan> SubstituteYears;
    TSubstituteCase Substitute = TSubstituteCase::WeekendOrHoliday;
};

namespace {

// A line that cannot be read: the reason, for the message that names file and line.
struct EBadLine {
    std::string Reason;
};

std::string_view Trim(std::string_view AText) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!AText.empty() && blank(AText.front()))
        AText.remove_prefix(1);
    while (!AText.empty() && blank(AText.back()))
        AText.remove_suffix(1);
    return AText;
}

std::vector<std::string_view> Split(std::string_view AText, char ASeparator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = AText.find(ASeparator, start);
        parts.push_back(Trim(AText.substr(start, end - start)));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::vector<std::string_view> Words(std::string_view AText) {
    std::vector<std::string_view> words;
    for (std::string_view word : Split(AText, ' '))
        if (!word.empty())
            words.push_back(word);
    return words;
}

std::optional<int> Number(std::string_view AText) {
    int value = 0;
    const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
    if (error != std::errc{} || end != AText.data() + AText.size() || AText.empty())
        return std::nullopt;
    return value;
}

// "1949-2007", or "2026-" for a rule still in force.
TYearSpan ReadYears(std::string_view AText) {
    const std::size_t dash = AText.find('-');
    const std::optional<int> first = Number(AText.substr(0, dash));
    if (dash == std::string_view::npos || !first)
        throw EBadLine{fmt::format("해 '{0}'을(를) 읽을 수 없습니다. 1949-2007 또는 2026- 처럼 "
                                   "써 주세요.",
                                   AText)};
    TYearSpan span{*first, 9999};
    if (dash + 1 < AText.size()) {
        const std::optional<int> last = Number(AText.substr(dash + 1));
        if (!last || *last < *first)
            throw EBadLine{fmt::format("해 '{0}'을(를) 읽을 수 없습니다.", AText)};
        span.Last = *last;
    }
    return span;
}

// "5-5", "12-말"; the day checked against the longest month it may fall in.
TMonthDay ReadMonthDay(std::string_view AText, bool ALunar) {
    const std::size_t dash = AText.find('-');
    const std::optional<int> month = Number(AText.substr(0, dash));
    const std::string_view dayText =
        dash == std::string_view::npos ? std::string_view{} : AText.substr(dash + 1);
    std::optional<int> day = Number(dayText);
    if (ALunar && dayText == "말")
        day = LastDayOfMonth;
    const int longest = ALunar ? 30 : 31;
    if (!month || !day || *month < 1 || *month > 12 ||
        ((*day < 1 || *day > longest) && *day != LastDayOfMonth) ||
        (!ALunar && *day == LastDayOfMonth))
        throw EBadLine{fmt::format("날짜 '{0}'을(를) 읽을 수 없습니다. 월-일로 써 주세요.", AText)};
    return {static_cast<std::uint16_t>(*month), static_cast<std::uint16_t>(*day)};
}

TSolarDateRec ReadSolarDate(std::string_view AText) {
    const std::vector<std::string_view> parts = Split(AText, '-');
    if (parts.size() == 3) {
        const std::optional<int> year = Number(parts[0]), month = Number(parts[1]),
                                 day = Number(parts[2]);
        using namespace std::chrono;
        if (year && month && day && *year > 0 && *year < 10000 && *month > 0 && *day > 0 &&
            year_month_day{std::chrono::year{*year}, std::chrono::month(*month),
                           std::chrono::day(*day)}
                .ok())
            return MakeSolarDate(*year, *month, *day);
    }
    throw EBadLine{
        fmt::format("날짜 '{0}'을(를) 읽을 수 없습니다. YYYY-MM-DD로 써 주세요.", AText)};
}

// "매년 | 이름 | 양력 5-5 | 1975- | 2014- 주말"
THolidayRule ReadYearly(const std::vector<std::string_view>& AFields) {
    if (AFields.size() < 4 || AFields.size() > 5)
        throw EBadLine{
            "매년 줄은 '매년 | 이름 | 양력 또는 음력 날짜 | 해 | 대체공휴일'로 써 주세요."};
    THolidayRule rule;
    rule.Name = AFields[1];
    const std::vector<std::string_view> dates = Words(AFields[2]);
    if (dates.size() < 2 || (dates[0] != "양력" && dates[0] != "음력"))
        throw EBadLine{"날짜 칸은 '양력' 또는 '음력'과 날짜로 써 주세요."};
    rule.Lunar = dates[0] == "음력";
    for (auto date = dates.begin() + 1; date != dates.end(); ++date)
        rule.Days.push_back(ReadMonthDay(*date, rule.Lunar));
    rule.Years = ReadYears(AFields[3]);
    if (AFields.size() == 5 && !AFields[4].empty()) {
        const std::vector<std::string_view> substitute = Words(AFields[4]);
        if (substitute.size() != 2 || (substitute[1] != "일요일" && substitute[1] != "주말"))
            throw EBadLine{"대체공휴일 칸은 '2014- 일요일' 또는 '2021- 주말'처럼 써 주세요."};
        rule.SubstituteYears = ReadYears(substitute[0]);
        rule.Substitute = substitute[1] == "일요일" ? TSubstituteCase::SundayOrHoliday
                                                    : TSubstituteCase::WeekendOrHoliday;
    }
    return rule;
}

// "하루 | 2025-01-27 | 임시공휴일 | 근거"
THolidayRule ReadOneOff(const std::vector<std::string_view>& AFields) {
    if (AFields.size() != 4 || AFields[3].empty())
        throw EBadLine{"하루 줄은 '하루 | YYYY-MM-DD | 이름 | 근거'로 써 주세요."};
    THolidayRule rule;
    rule.OneOff = ReadSolarDate(AFields[1]);
    rule.Name = AFields[2];
    return rule;
}

// "4년", "50일 전" (or "50일전"): a whole number from AMin to AMax before ASuffix, else the
// message AForm.
int ReadCount(std::string_view AText, std::string_view ASuffix, int AMin, int AMax,
              std::string_view AForm) {
    std::string compact;
    for (std::string_view word : Words(AText))
        compact += word;
    if (std::string_view(compact).ends_with(ASuffix)) {
        const std::optional<int> count =
            Number(std::string_view(compact).substr(0, compact.size() - ASuffix.size()));
        if (count && *count >= AMin && *count <= AMax)
            return *count;
    }
    throw EBadLine{fmt::format("'{0}'을(를) 읽을 수 없습니다. {1}", AText, AForm)};
}

// "임기만료 | 국회의원 선거일 | 2028-05-29 | 4년 | 50일 전"
THolidayRule ReadTermEnd(const std::vector<std::string_view>& AFields) {
    if (AFields.size() != 5)
        throw EBadLine{"임기만료 줄은 '임기만료 | 이름 | 임기가 끝나는 날 | 임기 | 며칠 전'으로, "
                       "'임기만료 | 국회의원 선거일 | 2028-05-29 | 4년 | 50일 전'처럼 써 주세요."};
    THolidayRule rule;
    rule.Name = AFields[1];
    rule.TermEnd =
        TTermEnd{ReadSolarDate(AFields[2]),
                 ReadCount(AFields[3], "년", 1, 10, "임기는 4년처럼 1년에서 10년까지로 써 주세요."),
                 ReadCount(AFields[4], "일전", 1, 365,
                           "선거일을 세는 날은 50일 전처럼 1일 전에서 365일 전까지로 써 주세요.")};
    return rule;
}

THolidayRule ReadRule(std::string_view ALine) {
    const std::vector<std::string_view> fields = Split(ALine, '|');
    THolidayRule rule;
    if (fields[0] == "매년")
        rule = ReadYearly(fields);
    else if (fields[0] == "하루")
        rule = ReadOneOff(fields);
    else if (fields[0] == "임기만료")
        rule = ReadTermEnd(fields);
    else
        throw EBadLine{"줄은 '매년', '하루' 또는 '임기만료'로 시작해야 합니다."};
    if (rule.Name.empty())
        throw EBadLine{"이름이 비어 있습니다."};
    return rule;
}

using namespace std::chrono;

// One holiday on one day, before the days are gathered.
struct TDayHoliday {
    sys_days Day;
    const THolidayRule* Rule;
};

// The days a rule gives in solar year AYear.
void AddDaysOfRule(const THolidayRule& ARule, int AYear, const TqzLunarDateConverter& AConverter,
                   std::vector<TDayHoliday>& AOut) {
    if (ARule.TermEnd)
        return; // its days come from AddElectionDays
    if (ARule.OneOff) {
        if (ARule.OneOff->Year == AYear)
            AOut.push_back({DayCountOf(*ARule.OneOff), &ARule});
        return;
    }
    if (!ARule.Years.Contains(AYear))
        return;
    for (const TMonthDay& day : ARule.Days) {
        if (!ARule.Lunar) {
            const year_month_day date{year{AYear}, month{day.Month}, std::chrono::day{day.Day}};
            if (date.ok())
                AOut.push_back({sys_days{date}, &ARule});
            continue;
        }
        // A lunar day of the lunar year before (설날's eve) or of this one may fall in AYear.
        for (int lunarYear : {AYear - 1, AYear}) {
            try {
                std::uint16_t dayOfMonth = day.Day;
                const auto y = static_cast<std::uint16_t>(lunarYear);
                const std::uint16_t length = AConverter.GetLunarDaysOfMonth(y, day.Month, false);
                if (dayOfMonth == LastDayOfMonth)
                    dayOfMonth = length;
                if (dayOfMonth > length)
                    continue;
                const TSolarDateRec solar =
                    AConverter.LunarToSolar(MakeLunarDate(y, day.Month, dayOfMonth, false));
                if (solar.Year == AYear)
                    AOut.push_back({DayCountOf(solar), &ARule});
            } catch (const ERangeError&) {
                // a lunar year outside the table has no days here
            }
        }
    }
}

bool IsYearly(const THolidayRule& ARule) {
    return !ARule.OneOff && !ARule.TermEnd;
}

int YearOf(sys_days ADay) {
    return static_cast<int>(year_month_day{ADay}.year());
}

// 한식: the 105th day after the 동지 of the year before; none where that 동지 is not computed.
std::optional<sys_days> HansikOf(int AYear) {
    if (AYear - 1 < SolarTermFirstYear || AYear - 1 > SolarTermLastYear)
        return std::nullopt;
    const TSolarTerm winterSolstice =
        SolarTermsOfYear(static_cast<std::uint16_t>(AYear - 1))[SolarTermCount - 1];
    return DayCountOf(winterSolstice.Date) + days{105};
}

// What moves a term-end election to the next week: a 공휴일 on its day or the day before or
// after, or 한식 on its day. The 공휴일 here are Sundays and the days of the yearly rules (the
// first ten items of the rule on public holidays); substitute days, temporary holidays and
// elections do not count. The yearly days are computed once a year, as asked.
class TElectionHolidays {
public:
    TElectionHolidays(const std::vector<THolidayRule>& ARules,
                      const TqzLunarDateConverter& AConverter)
        : FRules(ARules), FConverter(AConverter) {}

    // A year's yearly days, already computed by the caller.
    void Know(int AYear, std::vector<sys_days> ADays) { FYearly[AYear] = std::move(ADays); }

    bool IsHoliday(sys_days ADay) {
        if (weekday{ADay} == Sunday)
            return true;
        const std::vector<sys_days>& yearly = Yearly(YearOf(ADay));
        return std::find(yearly.begin(), yearly.end(), ADay) != yearly.end();
    }
    bool IsHansik(sys_days ADay) const { return HansikOf(YearOf(ADay)) == ADay; }

private:
    const std::vector<sys_days>& Yearly(int AYear) {
        auto known = FYearly.find(AYear);
        if (known == FYearly.end()) {
            std::vector<TDayHoliday> found;
            for (const THolidayRule& rule : FRules)
                if (IsYearly(rule))
                    AddDaysOfRule(rule, AYear, FConverter, found);
            std::vector<sys_days> yearly;
            for (const TDayHoliday& holiday : found)
                yearly.push_back(holiday.Day);
            known = FYearly.emplace(AYear, std::move(yearly)).first;
        }
        return known->second;
    }

    const std::vector<THolidayRule>& FRules;
    const TqzLunarDateConverter& FConverter;
    std::map<int, std::vector<sys_days>> FYearly;
};

// The election for a term ending on ATermEnd (공직선거법 제34조): the first Wednesday from
// ADaysBefore days before that end on, or the Wednesday of the week after when AHolidays says
// so. The later Wednesday is taken as it is, without a second look.
sys_days ElectionDay(sys_days ATermEnd, int ADaysBefore, TElectionHolidays& AHolidays) {
    const sys_days earliest = ATermEnd - days{ADaysBefore};
    sys_days day = earliest + (Wednesday - weekday{earliest});
    if (AHolidays.IsHoliday(day) || AHolidays.IsHansik(day) || AHolidays.IsHoliday(day - days{1}) ||
        AHolidays.IsHoliday(day + days{1}))
        day += weeks{1};
    return day;
}

// The end of the term after one ending on AEnd: AYears from the day after AEnd, less a day; a
// term begun on 29 February that ends in a common year ends on the last day of February.
sys_days NextTermEnd(sys_days AEnd, int AYears) {
    const year_month_day same = year_month_day{AEnd + days{1}} + years{AYears};
    if (!same.ok())
        return sys_days{same.year() / same.month() / last};
    return sys_days{same} - days{1};
}

// The term-end elections of the terms from ARule's on that fall in AYear; none outside the
// years of the solar terms that 한식 needs (1881-2100).
void AddElectionDays(const THolidayRule& ARule, int AYear, TElectionHolidays& AHolidays,
                     std::vector<TDayHoliday>& AOut) {
    if (AYear < SolarTermFirstYear || AYear > SolarTermLastYear)
        return;
    const TTermEnd& term = *ARule.TermEnd;
    for (sys_days end = DayCountOf(term.Day);; end = NextTermEnd(end, term.TermYears)) {
        const sys_days earliest = end - days{term.DaysBefore};
        if (YearOf(earliest) > AYear)
            return;
        // The election lies within two weeks from its earliest day.
        if (YearOf(earliest + days{13}) < AYear)
            continue;
        const sys_days day = ElectionDay(end, term.DaysBefore, AHolidays);
        if (YearOf(day) == AYear)
            AOut.push_back({day, &ARule});
    }
}

bool GivesSubstitute(const THolidayRule& ARule, weekday AWeekday, bool AWithAnother, int AYear) {
    if (!ARule.SubstituteYears || !ARule.SubstituteYears->Contains(AYear))
        return false;
    if (AWeekday == Sunday || AWithAnother)
        return true;
    return AWeekday == Saturday && ARule.Substitute == TSubstituteCase::WeekendOrHoliday;
}

} // namespace

THolidayTable::THolidayTable() = default;
THolidayTable::~THolidayTable() = default;
THolidayTable::THolidayTable(THolidayTable&&) noexcept = default;
THolidayTable& THolidayTable::operator=(THolidayTable&&) noexcept = default;
THolidayTable::THolidayTable(const THolidayTable&) = default;
THolidayTable& THolidayTable::operator=(const THolidayTable&) = default;

void THolidayTable::AddText(std::string_view AText, std::string_view ASourceName,
                            std::vector<std::string>& AMessages) {
    int lineNumber = 0;
    std::map<std::string, int, std::less<>> termEndLines; // this text's term ends by name
    std::size_t start = 0;
    while (start < AText.size()) {
        std::size_t end = AText.find('\n', start);
        if (end == std::string_view::npos)
            end = AText.size();
        std::string_view line = Trim(AText.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        if (line.empty() || line.front() == '#')
            continue;
        try {
            THolidayRule rule = ReadRule(line);
            if (rule.TermEnd) {
                const auto [seen, first] = termEndLines.emplace(rule.Name, lineNumber);
                if (!first)
                    throw EBadLine{fmt::format("'{0}'의 임기만료 줄이 {1}번째 줄에 이미 있습니다.",
                                               rule.Name, seen->second)};
                // A later file's term end for the same office stands for the earlier one's.
                const auto earlier =
                    std::find_if(FRules.begin(), FRules.end(), [&](const THolidayRule& r) {
                        return r.TermEnd && r.Name == rule.Name;
                    });
                if (earlier != FRules.end()) {
                    *earlier = std::move(rule);
                    continue;
                }
            }
            FRules.push_back(std::move(rule));
        } catch (const EBadLine& bad) {
            AMessages.push_back(fmt::format("{0}:{1}: {2}", ASourceName, lineNumber, bad.Reason));
        }
    }
}

void THolidayTable::AddFile(const std::string& APath, std::vector<std::string>& AMessages) {
    std::ifstream file(APath, std::ios::binary);
    std::ostringstream text;
    if (file)
        text << file.rdbuf();
    if (!file || file.bad()) {
        AMessages.push_back(fmt::format("공휴일 파일 {0}을(를) 읽을 수 없습니다.", APath));
        return;
    }
    AddText(text.str(), APath, AMessages);
}

bool THolidayTable::Empty() const {
    return FRules.empty();
}

std::vector<THoliday> THolidayTable::OfYear(std::uint16_t AYear) const {
    const TqzLunarDateConverter converter;
    std::vector<TDayHoliday> found;
    for (const THolidayRule& rule : FRules)
        AddDaysOfRule(rule, AYear, converter, found);
    if (std::any_of(FRules.begin(), FRules.end(),
                    [](const THolidayRule& r) { return r.TermEnd.has_value(); })) {
        TElectionHolidays electionHolidays(FRules, converter);
        std::vector<sys_days> yearly;
        for (const TDayHoliday& holiday : found)
            if (IsYearly(*holiday.Rule))
                yearly.push_back(holiday.Day);
        electionHolidays.Know(AYear, std::move(yearly));
        for (const THolidayRule& rule : FRules)
            if (rule.TermEnd)
                AddElectionDays(rule, AYear, electionHolidays, found);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TDayHoliday& a, const TDayHoliday& b) { return a.Day < b.Day; });

    std::vector<THoliday> result;
    std::vector<sys_days> offDays; // every holiday, substitutes as they are given
    for (auto first = found.begin(); first != found.end();) {
        auto last = std::find_if(first, found.end(),
                                 [&](const TDayHoliday& h) { return h.Day != first->Day; });
        THoliday holiday{SolarDateOfDayCount(first->Day), {}};
        for (auto h = first; h != last; ++h)
            if (std::find(holiday.Names.begin(), holiday.Names.end(), h->Rule->Name) ==
                holiday.Names.end())
                holiday.Names.push_back(h->Rule->Name);
        result.push_back(std::move(holiday));
        offDays.push_back(first->Day);
        first = last;
    }

    // Substitute days, in date order, so that one given earlier is a day off for the later.
    std::vector<THoliday> substitutes;
    for (auto first = found.begin(); first != found.end();) {
        auto last = std::find_if(first, found.end(),
                                 [&](const TDayHoliday& h) { return h.Day != first->Day; });
        const weekday dayOfWeek{first->Day};
        const THolidayRule* asking = nullptr;
        for (auto h = first; h != last && asking == nullptr; ++h) {
            const bool withAnother = std::any_of(first, last, [&](const TDayHoliday& other) {
                return other.Rule->Name != h->Rule->Name;
            });
            if (GivesSubstitute(*h->Rule, dayOfWeek, withAnother, AYear))
                asking = h->Rule;
        }
        if (asking != nullptr) {
            sys_days substitute = first->Day + days{1};
            while (weekday{substitute} == Saturday || weekday{substitute} == Sunday ||
                   std::find(offDays.begin(), offDays.end(), substitute) != offDays.end())
                substitute += days{1};
            offDays.push_back(substitute);
            if (SolarDateOfDayCount(substitute).Year == AYear)
                substitutes.push_back({SolarDateOfDayCount(substitute), {"대체공휴일(" + asking->Name + ")"}});
        }
        first = last;
    }

    // A substitute day falls on no other holiday: add it where its date belongs.
    for (THoliday& substitute : substitutes) {
        const auto place = std::find_if(result.begin(), result.end(), [&](const THoliday& h) {
            return DayCountOf(h.Date) > DayCountOf(substitute.Date);
        });
        result.insert(place, std::move(substitute));
    }
    return result;
}
