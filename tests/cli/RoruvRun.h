#pragma once

// Runs roruv in-process on string streams, for the command-line tests.
#include "cli/Roruv.h"

#include <sstream>
#include <string>
#include <vector>

struct TRun {
    int Status;
    std::string Out;
    std::string Err;
};

inline TRun Roruv(const std::vector<std::string>& AArgs, const std::string& AInput = "") {
    std::istringstream in(AInput);
    std::ostringstream out, err;
    const int status = RunRoruvWithSync(AArgs, in, out, err);
    return {status, out.str(), err.str()};
}
