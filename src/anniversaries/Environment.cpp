#include "anniversaries/Environment.h"

TEnvironment::TEnvironment() : FSpecifiedFileName("SpecifiedData.dat") {}

TEnvironment& GetEnvironment() {
    static TEnvironment environment;
    return environment;
}
