#include "common/UserFolders.h"

#include "common/SpecifiedFilePlace.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::filesystem::path BaseFolder(const char* AVariable, const char* AFallback) {
    const char* base = std::getenv(AVariable);
    return base != nullptr && std::filesystem::path(base).is_absolute()
               ? std::filesystem::path(base)
               : std::filesystem::path(HomeFolder()) / AFallback;
}

std::string ProgramFolderUnder(const char* AVariable, const char* AFallback) {
    return (BaseFolder(AVariable, AFallback) / SpecifiedDataFolderName).string();
}

} // namespace

std::string UserConfigFolder() {
    return ProgramFolderUnder("XDG_CONFIG_HOME", ".config");
}

std::string UserConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config").string();
}

std::string UserStateFolder() {
    return ProgramFolderUnder("XDG_STATE_HOME", ".local/state");
}
