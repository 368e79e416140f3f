#include "common/UserFolders.h"

#include "common/SpecifiedFilePlace.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::string ProgramFolderUnder(const char* AVariable, const char* AFallback) {
    const char* base = std::getenv(AVariable);
    const std::filesystem::path home = base != nullptr && std::filesystem::path(base).is_absolute()
                                           ? std::filesystem::path(base)
                                           : std::filesystem::path(HomeFolder()) / AFallback;
    return (home / SpecifiedDataFolderName).string();
}

} // namespace

std::string UserConfigFolder() {
    return ProgramFolderUnder("XDG_CONFIG_HOME", ".config");
}

std::string UserStateFolder() {
    return ProgramFolderUnder("XDG_STATE_HOME", ".local/state");
}
