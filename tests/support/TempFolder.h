#pragma once

// The temporary folder that tests of every folder share: made fresh under the system's
// temporary folder and removed with everything in it, read-only files too.

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

class TTempFolder {
public:
    // APrefix names the folder, so that one a crashed test left behind tells whose it was.
    explicit TTempFolder(const std::string& APrefix = "roruv-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (APrefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        FPath = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The path of a name in the folder.
    std::string operator/(const std::string& AName) const { return (FPath / AName).string(); }
    std::string File(const std::string& AName) const { return *this / AName; }
    // The folder with a trailing separator, as the window gives the program's folder.
    std::string Folder() const { return FPath.string() + "/"; }

    // The names of the entries in the folder, hidden ones (temporary files) included.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path FPath;
};
