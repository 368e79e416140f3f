#include "reminders/NoticeSettings.h"

#include "common/AtomicFile.h"
#include "common/UserFolders.h"

// The file is UTF-8 and its values are plain ASCII: SimpleIni needs no converter; its template
// bodies come with the header, as in the anniversary file's unit.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr const char* FileName = "notices.ini";
constexpr const char* DaysKey = "Days";
constexpr const char* TimeKey = "Time";
constexpr const char* HolidaysKey = "Holidays";

std::string DaysText(const TReminderDays& ADays) {
    std::string text;
    for (const std::uint16_t day : ADays)
        text += (text.empty() ? "" : ",") + std::to_string(day);
    return text;
}

std::string BadValueMessage(const std::string& APath, std::string_view AKey,
                            std::string_view AValue, std::string_view ADefault) {
    return fmt::format("알림 설정 파일 {0}의 {1} 값 '{2}'을(를) 읽을 수 없어 기본값 {3}을(를) "
                       "씁니다.",
                       APath, AKey, AValue, ADefault);
}

// Every line of the file at APath but the settings' own keys before any section, each with its
// line break: a comment, a key that a later version or the user added, a section. They follow
// the three keys when the file is written again, so that saving the settings loses none of
// them. Nothing when there is no file or it cannot be read.
std::string LinesKeptFrom(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    std::string kept;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '[')
            inSection = true;
        if (!inSection) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos) {
                std::string_view key = std::string_view(line).substr(0, equals);
                key.remove_prefix(std::min(key.find_first_not_of(" \t"), key.size()));
                key.remove_suffix(key.size() - (key.find_last_not_of(" \t") + 1));
                // The reader takes a key in any letters' case; one kept in other letters would
                // stand for the value written above it.
                const auto isKey = [key](std::string_view AKey) {
                    return std::ranges::equal(key, AKey, [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                    });
                };
                if (isKey(DaysKey) || isKey(TimeKey) || isKey(HolidaysKey))
                    continue;
            }
        }
        kept += line;
        kept += '\n';
    }
    return kept;
}

} // namespace

std::string NoticeSettingsPath() {
    return (std::filesystem::path(UserConfigFolder()) / FileName).string();
}

std::string MinuteText(int AMinute) {
    return fmt::format("{0:02}:{1:02}", AMinute / 60, AMinute % 60);
}

std::optional<int> ParseMinute(std::string_view AText) {
    const std::size_t colon = AText.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || AText.size() != colon + 3)
        return std::nullopt;
    int hour = 0, minute = 0;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        if (i == colon)
            continue;
        if (AText[i] < '0' || AText[i] > '9')
            return std::nullopt;
        int& part = i < colon ? hour : minute;
        part = part * 10 + (AText[i] - '0');
    }
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return hour * 60 + minute;
}

TLoadedNoticeSettings LoadNoticeSettings(const std::string& APath) {
    TLoadedNoticeSettings loaded;
    std::ifstream in(APath, std::ios::binary);
    if (!in) {
        std::error_code error;
        if (std::filesystem::exists(APath, error))
            loaded.Messages.push_back(
                fmt::format("알림 설정 파일 {0}을(를) 읽을 수 없어 기본값으로 알립니다.", APath));
        return loaded;
    }
    std::ostringstream text;
    text << in.rdbuf();
    CSimpleIniA ini;
    if (ini.LoadData(text.str()) < 0) {
        loaded.Messages.push_back(
            fmt::format("알림 설정 파일 {0}을(를) 읽을 수 없어 기본값으로 알립니다.", APath));
        return loaded;
    }
    TNoticeSettings& settings = loaded.Settings;
    const TNoticeSettings defaults;
    // Keys are read from the lines before any section, where the file keeps them.
    if (const char* days = ini.GetValue("", DaysKey)) {
        const std::string_view text(days);
        try {
            settings.Days = text.find_first_not_of(" \t") == std::string_view::npos
                                ? TReminderDays{}
                                : ParseReminderDays(text);
        } catch (const EReminderDaysError&) {
            loaded.Messages.push_back(
                BadValueMessage(APath, DaysKey, text, DaysText(defaults.Days)));
        }
    }
    if (const char* time = ini.GetValue("", TimeKey)) {
        if (const auto minute = ParseMinute(time))
            settings.Minute = *minute;
        else
            loaded.Messages.push_back(
                BadValueMessage(APath, TimeKey, time, MinuteText(defaults.Minute)));
    }
    if (const char* holidays = ini.GetValue("", HolidaysKey)) {
        const std::string_view text(holidays);
        if (text == "0" || text == "1")
            settings.Holidays = text == "1";
        else
            loaded.Messages.push_back(BadValueMessage(APath, HolidaysKey, text, "0"));
    }
    return loaded;
}

void SaveNoticeSettings(const std::string& APath, const TNoticeSettings& ASettings) {
    const std::filesystem::path folder = std::filesystem::path(APath).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        ::chmod(folder.c_str(), 0700);
    }
    std::string text =
        fmt::format("{0}={1}\n{2}={3}\n{4}={5}\n", DaysKey, DaysText(ASettings.Days), TimeKey,
                    MinuteText(ASettings.Minute), HolidaysKey, ASettings.Holidays ? 1 : 0);
    text += LinesKeptFrom(APath);
    TAtomicFile file(APath);
    file.Write(text);
    file.Commit();
}
