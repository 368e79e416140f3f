#include "sync/Netrc.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool SameHost(const std::string& AFirst, const std::string& ASecond) {
    if (AFirst.size() != ASecond.size())
        return false;
    for (std::size_t i = 0; i < AFirst.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(AFirst[i])) !=
            std::tolower(static_cast<unsigned char>(ASecond[i])))
            return false;
    return true;
}

// The words of the file, a quoted word ("a b") as one, with the body of each macro left out.
std::vector<std::string> Words(const std::string& AText) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < AText.size()) {
        if (std::isspace(static_cast<unsigned char>(AText[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (AText[i] == '"') {
            for (++i; i < AText.size() && AText[i] != '"'; ++i) {
                if (AText[i] == '\\' && i + 1 < AText.size())
                    ++i;
                word.push_back(AText[i]);
            }
            ++i;
        } else {
            while (i < AText.size() && !std::isspace(static_cast<unsigned char>(AText[i])))
                word.push_back(AText[i++]);
        }
        if (!words.empty() && words.back() == "macdef") {
            // A macro's name, then its lines up to the first empty line.
            const std::size_t end = AText.find("\n\n", i);
            i = end == std::string::npos ? AText.size() : end + 2;
        }
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace

std::optional<TNetrcLogin> NetrcLogin(const std::string& APath, const std::string& AHost,
                                      const std::string& AUser) {
    std::ifstream in(APath, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::vector<std::string> words =
        Words(std::string(std::istreambuf_iterator<char>(in), {}));

    struct TEntry {
        bool Default = false;
        std::string Machine;
        TNetrcLogin Login;
        bool HasPassword = false;
    };
    std::vector<TEntry> entries;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool hasValue = i + 1 < words.size();
        if (word == "machine" && hasValue) {
            entries.push_back({false, words[++i], {}, false});
        } else if (word == "default") {
            entries.push_back({true, {}, {}, false});
        } else if (entries.empty() || !hasValue) {
            continue;
        } else if (word == "login") {
            entries.back().Login.User = words[++i];
        } else if (word == "password") {
            entries.back().Login.Password = words[++i];
            entries.back().HasPassword = true;
        } else if (word == "account" || word == "macdef") {
            ++i;
        }
    }
    for (const bool useDefault : {false, true})
        for (const TEntry& entry : entries)
            if (entry.HasPassword && entry.Default == useDefault &&
                (useDefault || SameHost(entry.Machine, AHost)) &&
                (AUser.empty() || entry.Login.User.empty() || entry.Login.User == AUser))
                return entry.Login;
    return std::nullopt;
}
