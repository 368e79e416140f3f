#include "ical/ICalendar.h"

#include "anniversaries/AnniversaryCount.h"
#include "common/Decimal.h"
#include "common/UserText.h"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <vector>

namespace {

// The content lines of a text, unfolded, without their line ends: views into the text, or into
// a line of its own for one folded over several.
class TUnfolded {
public:
    explicit TUnfolded(std::string_view AText) {
        std::size_t start = 0;
        while (start < AText.size()) {
            std::size_t end = AText.find('\n', start);
            if (end == std::string_view::npos)
                end = AText.size();
            std::string_view line = AText.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !FLines.empty()) {
                if (FJoined.empty() || FLines.back().data() != FJoined.back().data())
                    FJoined.emplace_back(FLines.back());
                FJoined.back().append(line.substr(1));
                FLines.back() = FJoined.back();
            } else if (!line.empty()) {
                FLines.push_back(line);
            }
            start = end + 1;
        }
    }
    TUnfolded(const TUnfolded&) = delete;
    TUnfolded& operator=(const TUnfolded&) = delete;
    auto begin() const { return FLines.begin(); }
    auto end() const { return FLines.end(); }

private:
    std::vector<std::string_view> FLines;
    std::deque<std::string> FJoined; // its strings stay where they are as it grows
};

// Names and parameters are ASCII: their capitals are the same in every locale.
char UpperAscii(char AChar) {
    return AChar >= 'a' && AChar <= 'z' ? static_cast<char>(AChar - 'a' + 'A') : AChar;
}

std::string Upper(std::string_view AText) {
    std::string upper(AText);
    for (char& c : upper)
        c = UpperAscii(c);
    return upper;
}

// Appends a line's name and parameters in capitals, but for quoted parameter values.
void AppendCapitals(std::string& AOut, std::string_view AHead) {
    bool quoted = false;
    for (const char c : AHead) {
        if (c == '"')
            quoted = !quoted;
        AOut.push_back(quoted ? c : UpperAscii(c));
    }
}

// A content line split at the colon that is not inside a quoted parameter value.
struct TContentLine {
    std::string_view Head;  // name and parameters as written
    std::string Name;       // the name alone, in capitals
    std::string_view Value; // as it stands
};

TContentLine Split(std::string_view ALine) {
    TContentLine line;
    bool quoted = false;
    std::size_t i = 0;
    for (; i < ALine.size(); ++i) {
        const char c = ALine[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            break;
    }
    line.Head = ALine.substr(0, i);
    AppendCapitals(line.Name, line.Head.substr(0, line.Head.find(';')));
    if (i < ALine.size())
        line.Value = ALine.substr(i + 1);
    return line;
}

// A duration value ("-P0DT15H", "-PT15H", "P1W") as a signed number of seconds, the one form
// that every way of writing the same span shares; nullopt for anything else.
std::optional<long long> DurationSeconds(std::string_view AValue) {
    bool negative = false;
    if (!AValue.empty() && (AValue.front() == '+' || AValue.front() == '-')) {
        negative = AValue.front() == '-';
        AValue.remove_prefix(1);
    }
    if (AValue.size() < 3 || AValue.front() != 'P')
        return std::nullopt;
    AValue.remove_prefix(1);
    long long seconds = 0;
    bool inTime = false;
    bool any = false;
    while (!AValue.empty()) {
        if (AValue.front() == 'T') {
            if (inTime)
                return std::nullopt;
            inTime = true;
            AValue.remove_prefix(1);
            continue;
        }
        std::size_t digits = 0;
        long long number = 0;
        while (digits < AValue.size() && digits < 9 && AValue[digits] >= '0' &&
               AValue[digits] <= '9')
            number = number * 10 + (AValue[digits++] - '0');
        if (digits == 0 || digits == AValue.size())
            return std::nullopt;
        const char unit = AValue[digits];
        if (!inTime && unit == 'W')
            seconds += number * 7 * 86400;
        else if (!inTime && unit == 'D')
            seconds += number * 86400;
        else if (inTime && unit == 'H')
            seconds += number * 3600;
        else if (inTime && unit == 'M')
            seconds += number * 60;
        else if (inTime && unit == 'S')
            seconds += number;
        else
            return std::nullopt;
        any = true;
        AValue.remove_prefix(digits + 1);
    }
    if (!any)
        return std::nullopt;
    return negative ? -seconds : seconds;
}

// The properties that every writing renews or that only name the writer.
bool IsIgnored(std::string_view AName) {
    return AName == "DTSTAMP" || AName == "CREATED" || AName == "LAST-MODIFIED" ||
           AName == "PRODID" || AName == "SEQUENCE";
}

// Every property line prefixed by the place of its component ("VCALENDAR#0/VEVENT#0|..."),
// in one spelling, without the ignored ones, sorted.
std::vector<std::string> Properties(std::string_view AText) {
    std::vector<std::string> properties;
    std::vector<std::string> path;
    std::vector<std::map<std::string, int>> seen(1);
    for (const std::string_view raw : TUnfolded(AText)) {
        const TContentLine line = Split(raw);
        const std::string_view name = line.Name;
        if (name == "BEGIN") {
            const std::string kind = Upper(line.Value);
            const int number = seen.back()[kind]++;
            path.push_back((path.empty() ? "" : path.back() + "/") + kind + "#" +
                           std::to_string(number));
            seen.emplace_back();
            continue;
        }
        if (name == "END") {
            if (!path.empty()) {
                path.pop_back();
                seen.pop_back();
            }
            continue;
        }
        if (IsIgnored(name))
            continue;
        const std::string_view component = path.empty() ? std::string_view() : path.back();
        std::string property;
        property.reserve(component.size() + line.Head.size() + line.Value.size() + 2);
        property.append(component).append(1, '|');
        AppendCapitals(property, line.Head);
        property.append(1, ':');
        // A server may write a span in another way ("-P0DT15H" back as "-PT15H").
        if (name == "TRIGGER" || name == "DURATION")
            if (const auto seconds = DurationSeconds(line.Value)) {
                property.append(std::to_string(*seconds)).append(1, 's');
                properties.push_back(std::move(property));
                continue;
            }
        // \N and \n are one line break in a text value.
        const std::size_t value = property.size();
        property.append(line.Value);
        for (std::size_t j = value; j + 1 < property.size(); ++j)
            if (property[j] == '\\') {
                if (property[j + 1] == 'N')
                    property[j + 1] = 'n';
                ++j;
            }
        properties.push_back(std::move(property));
    }
    std::sort(properties.begin(), properties.end());
    return properties;
}

// A text value unescaped, \n and \N becoming ALineBreak: a space where the value is shown on
// one line, a line feed where a text the file cannot hold must show as one.
std::string Unescaped(std::string_view AValue, char ALineBreak = ' ') {
    std::string text;
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        if (AValue[i] == '\\' && i + 1 < AValue.size()) {
            const char next = AValue[++i];
            text.push_back(next == 'n' || next == 'N' ? ALineBreak : next);
        } else {
            text.push_back(AValue[i]);
        }
    }
    return text;
}

// "YYYY-MM-DD" of a DATE or DATE-TIME value; empty for anything else.
std::string DayOf(std::string_view AValue) {
    if (AValue.size() < 8 || !std::all_of(AValue.begin(), AValue.begin() + 8,
                                          [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return std::string(AValue.substr(0, 4)) + "-" + std::string(AValue.substr(4, 2)) + "-" +
           std::string(AValue.substr(6, 2));
}

} // namespace

std::optional<TICalEventFacts> ReadFirstEvent(std::string_view AText) {
    TICalEventFacts facts;
    int depth = 0;
    bool inEvent = false;
    for (const std::string_view raw : TUnfolded(AText)) {
        const TContentLine line = Split(raw);
        const std::string_view name = line.Name;
        if (name == "BEGIN") {
            ++depth;
            inEvent = inEvent || (depth == 2 && Upper(line.Value) == "VEVENT");
        } else if (name == "END") {
            if (inEvent && depth == 2)
                return facts;
            --depth;
        } else if (inEvent && depth == 2) {
            if (name == "UID")
                facts.UID = line.Value;
            else if (name == "DTSTART")
                facts.Day = DayOf(line.Value);
            else if (name == "SUMMARY")
                facts.Summary = Unescaped(line.Value);
        }
    }
    return std::nullopt; // no event, or one that never ends
}

std::string EventUID(std::string_view AText) {
    const auto facts = ReadFirstEvent(AText);
    return facts ? facts->UID : std::string();
}

bool SameCalendarObject(std::string_view AFirst, std::string_view ASecond) {
    return Properties(AFirst) == Properties(ASecond);
}

std::string MeaningDigest(std::string_view AText) {
    // 128-bit FNV-1a over the properties in their one spelling, each ended by a line feed
    // (which no unfolded line holds).
    using u128 = unsigned __int128;
    const u128 prime = (u128{1} << 88) + 0x13B;
    u128 hash = (u128{0x6C62272E07BB0142} << 64) | 0x62B821756295C58D;
    for (const std::string& property : Properties(AText)) {
        for (const char c : property) {
            hash ^= static_cast<unsigned char>(c);
            hash *= prime;
        }
        hash ^= '\n';
        hash *= prime;
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string digest(32, '0');
    for (int i = 31; i >= 0; --i, hash >>= 4)
        digest[static_cast<std::size_t>(i)] = Hex[static_cast<unsigned>(hash & 0xF)];
    return digest;
}

namespace {

std::optional<std::uint16_t> SmallNumber(std::string_view AValue) {
    const auto number = ParseDecimal(std::string(AValue));
    if (!number || *number < 0 || *number > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

} // namespace

TEventRecord ReadRecordProperties(std::string_view AText) {
    TEventRecord result;
    std::map<std::string, std::string, std::less<>> values; // by the name after X-RORUV-RECORD-
    constexpr std::string_view Prefix = "X-RORUV-RECORD-";
    int depth = 0;
    bool inEvent = false;
    for (const std::string_view raw : TUnfolded(AText)) {
        const TContentLine line = Split(raw);
        const std::string_view name = line.Name;
        if (name == "BEGIN") {
            ++depth;
            inEvent = inEvent || (depth == 2 && Upper(line.Value) == "VEVENT");
        } else if (name == "END") {
            if (inEvent && depth == 2)
                break;
            --depth;
        } else if (inEvent && depth == 2) {
            if (name == "LAST-MODIFIED")
                result.LastModified = line.Value;
            else if (name.starts_with(Prefix))
                values.emplace(std::string(name.substr(Prefix.size())), std::string(line.Value));
        }
    }
    if (values.empty())
        return result;
    result.Kind = TEventRecord::rkBad;
    const auto value = [&](std::string_view AName) -> const std::string* {
        const auto it = values.find(AName);
        return it == values.end() ? nullptr : &it->second;
    };
    const auto bad = [&](std::string_view AName, std::string_view AValue) {
        result.Problem = fmt::format("X-RORUV-RECORD-{0}:{1}", AName, AValue);
        return result;
    };
    TSpecifiedData& record = result.Record;
    const std::string* id = value("ID");
    const std::string* text = value("TEXT");
    const std::string* month = value("MONTH");
    const std::string* day = value("DAY");
    for (const char* required : {"ID", "MONTH", "DAY", "TEXT"})
        if (value(required) == nullptr)
            return bad(required, "");
    record.SetID(Unescaped(*id, '\n'));
    // An ID that the anniversary file cannot hold as a section's name.
    if (record.ID().empty() ||
        record.ID().find_first_of(std::string_view("\r\n]\0", 4)) != std::string::npos ||
        record.ID().front() == ' ' || record.ID().back() == ' ' || record.ID().front() == '\t' ||
        record.ID().back() == '\t')
        return bad("ID", *id);
    const auto monthNumber = SmallNumber(*month);
    if (!monthNumber || !IsAnniversaryMonth(*monthNumber))
        return bad("MONTH", *month);
    record.SetMonth(*monthNumber);
    const auto dayNumber = SmallNumber(*day);
    if (!dayNumber || !IsAnniversaryDay(*dayNumber))
        return bad("DAY", *day);
    record.SetDay(*dayNumber);
    // The text passes the rule of every text that comes in: not UTF-8, it is not read; a
    // control character (a line break or a tab another client wrote) becomes a space.
    try {
        TIncomingText summary = ReadIncomingText(Unescaped(*text, '\n'), "UTF-8",
                                                 TTextSource::Received, "X-RORUV-RECORD-TEXT");
        record.SetSummary(std::move(summary.Text));
        result.TextReplaced = summary.Replaced;
    } catch (const ETextRefused&) {
        return bad("TEXT", *text);
    }
    if (const std::string* leap = value("LEAP")) {
        if (*leap != "1")
            return bad("LEAP", *leap);
        record.SetLeapMonth(true);
    }
    if (const std::string* kind = value("KIND")) {
        const auto known = KindFromFileWord(*kind);
        if (!known)
            return bad("KIND", *kind);
        record.SetKind(*known);
    }
    if (const std::string* year = value("YEAR")) {
        const auto number = SmallNumber(*year);
        if (!number || *number < MinOriginYear || *number > MaxOriginYear ||
            record.Kind() == TAnniversaryKind::None)
            return bad("YEAR", *year);
        record.SetYear(*number);
    }
    if (const std::string* eve = value("EVE")) {
        if (*eve != "1" || record.Kind() != TAnniversaryKind::Memorial)
            return bad("EVE", *eve);
        record.SetEve(true);
    }
    if (const std::string* manAge = value("MAN-AGE")) {
        if (*manAge != "1" || record.Kind() != TAnniversaryKind::Birthday)
            return bad("MAN-AGE", *manAge);
        record.SetManAge(true);
    }
    const bool takesRites = TakesRites(record.Kind(), record.Year());
    if (const std::string* rites = value("RITES")) {
        if (*rites != "1" || !takesRites)
            return bad("RITES", *rites);
        record.SetRites(true);
    }
    if (const std::string* burial = value("BURIAL")) {
        const auto day = ParseBurial(*burial);
        if (!day || !takesRites)
            return bad("BURIAL", *burial);
        record.SetBurial(day);
    }
    result.Kind = TEventRecord::rkGood;
    return result;
}
