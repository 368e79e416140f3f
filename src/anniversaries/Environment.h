#pragma once

#include "common/SpecifiedFilePlace.h"

#include <optional>
#include <string>

// The program's settings: only the name of the anniversary file, which never changes.
class TEnvironment {
public:
    TEnvironment();
    const std::string& SpecifiedFileName() const { return FSpecifiedFileName; }

private:
    std::string FSpecifiedFileName;
};

// The one settings object, made by the first call and kept until the program ends.
TEnvironment& GetEnvironment();

// The anniversary file of the running program, ADataFile being the file the user named, if any:
// ChooseSpecifiedFilePlace over this program's folder, file name and environment.
TSpecifiedFilePlace SpecifiedFilePlace(const std::optional<std::string>& ADataFile = std::nullopt);

// The folder of that file, where the user keeps his own holidays too.
std::string SpecifiedFileFolder(const std::optional<std::string>& ADataFile = std::nullopt);
