#include "reminders/Autostart.h"

#include "RoruvVersion.h"
#include "common/AtomicFile.h"
#include "common/Exception.h"
#include "common/TextCodec.h"
#include "common/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The window program's name as installed.
constexpr const char* WindowProgramName = "qzRoruvIradadodUzidudiro";

// The characters that make an Exec argument need its double quotes.
constexpr std::string_view ReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";

// An argument of an Exec value: quoted when it holds reserved characters, with the four that
// quotes do not cover escaped; '%' doubled, since a single one starts a field code. The value's
// own escapes come on top, for the backslash and the control characters.
std::string ExecArgument(std::string_view AArgument) {
    const bool quoted = AArgument.find_first_of(ReservedCharacters) != std::string_view::npos;
    std::string argument = quoted ? "\"" : "";
    for (const char c : AArgument) {
        if (c == '%')
            argument += '%';
        else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            argument += '\\';
        argument += c;
    }
    if (quoted)
        argument += '"';
    std::string value;
    for (const char c : argument) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        default:
            value += c;
        }
    }
    return value;
}

bool IsExecutableFile(const fs::path& APath) {
    std::error_code error;
    return fs::is_regular_file(APath, error) && ::access(APath.c_str(), X_OK) == 0;
}

} // namespace

std::string AutostartPath() {
    return (fs::path(UserConfigHome()) / "autostart" / AutostartFileName).string();
}

std::string RunningProgram() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

std::string AutostartExec(const std::string& AProgram, const std::string& ASearchPath) {
    // Without a way to tell which program runs, the installed one is the best guess.
    if (AProgram.empty())
        return std::string(WindowProgramName) + " --tray";
    const bool writable = IsValidUtf8(AProgram) &&
                          AProgram.find_first_of("\r\x7f") == std::string::npos &&
                          std::none_of(AProgram.begin(), AProgram.end(), [](char c) {
                              return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t';
                          });
    if (!writable)
        throw Exception(fmt::format("프로그램 경로 {0}은(는) 자동 시작 항목에 적을 수 없는 "
                                    "문자를 담고 있습니다.",
                                    AProgram));
    // The session that reads the entry searches its own PATH, which is the user's as this
    // program sees it; only relative and empty entries (the current folder, which at login is
    // anyone's guess) are passed over.
    const fs::path program(AProgram);
    const std::string name = program.filename().string();
    std::string_view rest = ASearchPath;
    for (;;) {
        const std::size_t colon = rest.find(':');
        const fs::path folder(rest.substr(0, colon));
        if (folder.is_absolute() && IsExecutableFile(folder / name)) {
            std::error_code error;
            if (fs::equivalent(folder / name, program, error))
                return ExecArgument(name) + " --tray";
            break; // another program of that name would start instead
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return ExecArgument(fs::absolute(program).lexically_normal().string()) + " --tray";
}

std::string AutostartEntry(const std::string& AExec) {
    // Not hidden from the desktop's list of startup programs (no NoDisplay): the user may turn
    // it off there too. No startup notice, since the tray program opens no window.
    return fmt::format("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Roruv Iradadod Uzidudiro\n"
                       "Name[ko]=Roruv 음력 달력\n"
                       "Exec={0}\n"
                       "Icon={1}\n"
                       "Terminal=false\n"
                       "StartupNotify=false\n"
                       "X-GNOME-Autostart-enabled=true\n",
                       AExec, RORUV_APP_ID);
}

void WriteAutostartEntry(const std::string& APath, const std::string& AProgram) {
    const char* searchPath = std::getenv("PATH");
    const std::string entry = AutostartEntry(AutostartExec(AProgram, searchPath ? searchPath : ""));
    // The autostart folder is the desktop's, read by the session: made as any folder of the
    // user's config home is, not private.
    std::error_code error;
    fs::create_directories(fs::path(APath).parent_path(), error);
    TAtomicFile file(APath);
    file.Write(entry);
    file.Commit();
}

void RemoveAutostartEntry(const std::string& APath) {
    std::error_code error;
    if (!fs::remove(APath, error) && error) {
        const std::string reason = SystemReason(error.value());
        throw EFileError(fmt::format("파일을 지울 수 없습니다: {0} ({1})", APath, reason), APath,
                         reason);
    }
}

bool HasAutostartEntry(const std::string& APath) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(APath, error)))
        return false;
    // A desktop's list of startup programs turns an entry off in the file rather than removing
    // it; such an entry starts nothing.
    std::ifstream in(APath, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::erase(line, ' ');
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}
