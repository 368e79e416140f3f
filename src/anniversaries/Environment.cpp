#include "anniversaries/Environment.h"

#include <filesystem>
#include <system_error>

TEnvironment::TEnvironment() : FSpecifiedFileName("SpecifiedData.dat") {}

TEnvironment& GetEnvironment() {
    static TEnvironment environment;
    return environment;
}

std::string ExecutableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc the current folder is the best guess left.
    if (error || exe.empty())
        exe = std::filesystem::current_path(error) / "roruv";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
