#pragma once

#include "common/SpecifiedFilePlace.h"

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
