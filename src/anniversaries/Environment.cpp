/*
 * Gathers what the place of the anniversary file depends on, the file the user named, the folders
 * and the environment, and hands it to ChooseSpecifiedFilePlace to decide; SpecifiedFileFolder
 * takes its folder from that same choice.
 */
#include "anniversaries/Environment.h"

#include "RoruvVersion.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

TEnvironment::TEnvironment() : FSpecifiedFileName("SpecifiedData.dat") {}

TEnvironment& GetEnvironment() {
    static TEnvironment environment;
    return environment;
}

TSpecifiedFilePlace SpecifiedFilePlace(const std::optional<std::string>& ADataFile) {
    TSpecifiedFilePlaceInputs inputs;
    inputs.DataFile = ADataFile;
    inputs.FileName = GetEnvironment().SpecifiedFileName();
    inputs.ProgramFolder = ExecutableFolder();
    inputs.InstalledFolder = RORUV_INSTALL_BINDIR;
    // With an error_code, current_path does not throw on failure; CurrentFolder is then left
    // empty.
    std::error_code error;
    inputs.CurrentFolder = std::filesystem::current_path(error).string();
    // A variable set to nothing counts as unset.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome)
        inputs.DataHome = dataHome;
    inputs.Home = HomeFolder();
    inputs.IsWritableFolder = IsWritableFolder;
    return ChooseSpecifiedFilePlace(inputs);
}

std::string SpecifiedFileFolder(const std::optional<std::string>& ADataFile) {
    return std::filesystem::path(SpecifiedFilePlace(ADataFile).Path).parent_path().string();
}
