#pragma once

#include <cstdio>
#include <string>

// A shell command run to its end: what it wrote to standard output, and its status as pclose
// gives it (0 when it ran and ended well, -1 when it could not be started).
struct TCommandOutput {
    std::string Out;
    int Status = -1;
};

inline TCommandOutput RunCommand(const std::string& ACommand) {
    TCommandOutput result;
    FILE* pipe = ::popen(ACommand.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        result.Out.append(chunk, got);
    result.Status = ::pclose(pipe);
    return result;
}
