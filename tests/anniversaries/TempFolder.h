/*
 * Gives a test its own directory that lasts as long as one object, and reads and writes whole
 * files byte for byte inside it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roruv-ann-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in pattern's own buffer, so pattern holds the real folder
        // name only once this succeeds.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TTempFolder() {
        // With an error_code a failed removal is not thrown, which would end the program from a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(FPath, error);
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::string operator/(const std::string& AName) const { return (FPath / AName).string(); }
    const std::filesystem::path& Path() const { return FPath; }

    // The names of the entries in the folder.
    std::set<std::string> Names() const {
        // Directory order is unspecified; the set sorts the names.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path FPath;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::string& APath) {
    std::ifstream stream(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& APath, const std::string& ABytes) {
    std::ofstream stream(APath, std::ios::binary | std::ios::trunc);
    stream << ABytes;
}
