#include "sync/CalendarObject.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

namespace {

// The content lines of a text, unfolded, without their line ends.
std::vector<std::string> Unfolded(std::string_view AText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < AText.size()) {
        std::size_t end = AText.find('\n', start);
        if (end == std::string_view::npos)
            end = AText.size();
        std::string_view line = AText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
            lines.back().append(line.substr(1));
        else if (!line.empty())
            lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// A content line with its name and parameters in capitals (quoted parameter values as they
// are) and the value as it stands. Returns the name alone through AName.
std::string Normalised(const std::string& ALine, std::string& AName) {
    std::string line = ALine;
    bool quoted = false;
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            break;
        else if (!quoted)
            line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    AName = line.substr(0, std::min(line.find(';'), i));
    // \N and \n are one line break in a text value.
    for (std::size_t j = i; j + 1 < line.size(); ++j)
        if (line[j] == '\\') {
            if (line[j + 1] == 'N')
                line[j + 1] = 'n';
            ++j;
        }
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
        while (digits < AValue.size() && digits < 9 && AValue[digits] >= '0' && AValue[digits] <= '9')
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

// Every property line prefixed by the place of its component ("VCALENDAR#0/VEVENT#0|..."),
// without the time stamps that each writing renews, sorted.
std::vector<std::string> Properties(std::string_view AText) {
    std::vector<std::string> properties;
    std::vector<std::string> path;
    std::vector<std::map<std::string, int>> seen(1);
    std::string name;
    for (const std::string& raw : Unfolded(AText)) {
        const std::string line = Normalised(raw, name);
        const std::string value = line.substr(std::min(line.size(), line.find(':') + 1));
        if (name == "BEGIN") {
            std::string kind = value;
            for (char& c : kind)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
        if (name == "DTSTAMP" || name == "CREATED" || name == "LAST-MODIFIED")
            continue;
        // A server may write a span in another way ("-P0DT15H" back as "-PT15H").
        if (name == "TRIGGER" || name == "DURATION")
            if (const auto seconds = DurationSeconds(value)) {
                properties.push_back((path.empty() ? "" : path.back()) + "|" +
                                     line.substr(0, line.size() - value.size()) +
                                     std::to_string(*seconds) + "s");
                continue;
            }
        properties.push_back((path.empty() ? "" : path.back()) + "|" + line);
    }
    std::sort(properties.begin(), properties.end());
    return properties;
}

} // namespace

bool SameCalendarObject(std::string_view AFirst, std::string_view ASecond) {
    return Properties(AFirst) == Properties(ASecond);
}

std::string EventUID(std::string_view AText) {
    std::string name;
    int depth = 0;
    bool inEvent = false;
    for (const std::string& raw : Unfolded(AText)) {
        const std::string line = Normalised(raw, name);
        const std::string value = line.substr(std::min(line.size(), line.find(':') + 1));
        if (name == "BEGIN") {
            ++depth;
            if (depth == 2 && (value == "VEVENT" || value == "vevent"))
                inEvent = true;
        } else if (name == "END") {
            if (depth == 2 && inEvent)
                return {}; // the first event had no UID
            --depth;
        } else if (inEvent && depth == 2 && name == "UID") {
            return raw.substr(raw.find(':') + 1);
        }
    }
    return {};
}
