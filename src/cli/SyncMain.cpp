#include "cli/Roruv.h"

#include <iostream>

// roruv-sync: roruv with its sync commands in-process. roruv runs it for sync and calendars,
// the only commands that need libcurl.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunRoruvWithSync(args, std::cin, std::cout, std::cerr);
}
