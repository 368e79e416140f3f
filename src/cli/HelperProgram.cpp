#include "cli/Roruv.h"

#include "common/Exception.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <unistd.h>

// A command that needs a library roruv does not load runs in a helper program installed beside
// roruv, which replaces this process (as git runs git-remote-https). The command's words and
// options go on the helper's command line; a password never does.

namespace {

// The helper beside this program's own file.
std::filesystem::path HelperPath(const char* AHelperName) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / AHelperName;
}

// The command line that asks the helper for the same command: the words, then each option
// as --name=value (-oVALUE), so that no value is taken for an option of its own.
std::vector<std::string> HelperArgs(const TRoruvContext& AContext, const char* AHelperName,
                                    std::string_view ACommand) {
    std::vector<std::string> args = {AHelperName};
    if (AContext.DataFile)
        args.push_back("--data=" + *AContext.DataFile);
    for (std::size_t start = 0; start <= ACommand.size();) {
        const std::size_t space = std::min(ACommand.find(' ', start), ACommand.size());
        args.emplace_back(ACommand.substr(start, space - start));
        start = space + 1;
    }
    args.insert(args.end(), AContext.Args.begin(), AContext.Args.end());
    for (const TRoruvCommand& command : RoruvCommands()) {
        if (command.Name != ACommand)
            continue;
        for (const TRoruvOption& option : command.Options) {
            const auto given = AContext.Options.find(option.Name);
            if (given == AContext.Options.end())
                continue;
            if (option.ValueName == nullptr)
                args.emplace_back(option.Name);
            else
                for (const std::string& value : given->second)
                    // "-ofile" for a short option, which takes no "=".
                    args.push_back(std::string(option.Name) + (option.Name[1] == '-' ? "=" : "") +
                                   value);
        }
    }
    return args;
}

} // namespace

int RunHelperProgram(TRoruvContext& AContext, const char* AHelperName, std::string_view ACommand,
                     std::string_view ANoHelperMessage) {
    const std::filesystem::path helper = HelperPath(AHelperName);
    const std::vector<std::string> args = HelperArgs(AContext, AHelperName, ACommand);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    AContext.Out.flush();
    AContext.Err.flush();
    ::execv(helper.c_str(), argv.data());
    AContext.Err << fmt::format(fmt::runtime(ANoHelperMessage), helper.string(),
                                SystemReason(errno))
                 << "\n";
    return ExitFailure;
}
