#include "reminders/Autostart.h"
#include "common/Exception.h"

#include "CommandOutput.h"
#include "EnvironmentVariable.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* Name = "qzRoruvIradadodUzidudiro";

void MakeProgram(const fs::path& APath, bool AExecutable = true) {
    fs::create_directories(APath.parent_path());
    WriteBytes(APath.string(), "#!/bin/sh\n");
    ::chmod(APath.c_str(), AExecutable ? 0755 : 0644);
}

// What desktop-file-validate says of the file; empty when it finds nothing wrong.
std::string ValidationProblems(const std::string& APath) {
    auto [output, status] = RunCommand("desktop-file-validate '" + APath + "' 2>&1");
    if (status == -1)
        return "desktop-file-validate could not be run";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        output += "exit status " + std::to_string(status);
    return output;
}

TEST(AutostartTest, TheEntryIsWrittenIntoTheConfigHomesAutostartFolderAndRemoved) {
    TTempFolder folder("roruv-autostart");
    const TEnvironmentVariable config("XDG_CONFIG_HOME", folder / "config");
    const std::string path = AutostartPath();
    EXPECT_EQ(path, folder / "config/autostart/qzRoruvIradadodUzidudiro-tray.desktop");
    EXPECT_FALSE(HasAutostartEntry(path));

    const std::string program = folder / "build tree/bin/qzRoruvIradadodUzidudiro";
    MakeProgram(program);
    WriteAutostartEntry(path, program); // the autostart folder is made on the way
    ASSERT_TRUE(HasAutostartEntry(path));
    const std::string entry = ReadBytes(path);
    EXPECT_THAT(entry, testing::StartsWith("[Desktop Entry]\nType=Application\n"));
    EXPECT_THAT(entry, testing::HasSubstr("\nExec=\"" + program + "\" --tray\n"));
    EXPECT_THAT(entry, testing::HasSubstr("\nIcon=org.roruv.qzRoruvIradadodUzidudiro\n"));
    EXPECT_THAT(entry, testing::HasSubstr("\nX-GNOME-Autostart-enabled=true\n"));
    EXPECT_EQ(ValidationProblems(path), "");
    // Nothing but the entry in the folder: no temporary left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()),
                            fs::directory_iterator()),
              1);

    // Turned off by the desktop's list of startup programs: not there for the user.
    for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled = false"}) {
        WriteBytes(path, entry + off + "\r\n");
        EXPECT_FALSE(HasAutostartEntry(path)) << off;
    }
    WriteAutostartEntry(path, program);
    EXPECT_TRUE(HasAutostartEntry(path));

    RemoveAutostartEntry(path);
    EXPECT_FALSE(HasAutostartEntry(path));
    RemoveAutostartEntry(path); // gone already: nothing to do

    // An XDG_CONFIG_HOME that is not absolute is ignored, as for the program's own settings.
    const TEnvironmentVariable home("HOME", folder / "home");
    const TEnvironmentVariable relative("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(AutostartPath(),
              folder / "home/.config/autostart/qzRoruvIradadodUzidudiro-tray.desktop");
}

TEST(AutostartTest, ExecNamesTheProgramPlainlyOnlyWhenThePathFindsThatVeryProgram) {
    TTempFolder folder("roruv-autostart");
    const std::string bin = folder / "usr/bin";
    const std::string installed = bin + "/" + Name;
    MakeProgram(installed);
    const std::string other = folder / "other/" + Name;
    MakeProgram(other);
    const std::string notExecutable = folder / "text/" + Name;
    MakeProgram(notExecutable, false);
    const std::string linked = folder / "links";
    fs::create_directories(linked);
    fs::create_symlink(installed, linked + "/" + Name);
    const std::string odd = folder / "my $HOME's \"100%\" \\ tools/" + Name;
    MakeProgram(odd);

    const struct {
        std::string Program;
        std::string SearchPath;
        std::string Exec;
    } cases[] = {
        {installed, "relative:" + bin, std::string(Name) + " --tray"},
        {installed, notExecutable.substr(0, notExecutable.rfind('/')) + "::" + bin,
         std::string(Name) + " --tray"},
        {installed, linked, std::string(Name) + " --tray"}, // a link to it is it
        {installed, folder / "other:" + bin, installed + " --tray"},
        {installed, "/nonexistent", installed + " --tray"},
        {installed, "", installed + " --tray"},
        {other, bin + ":" + folder / "other", other + " --tray"},
        // Quoted for the blank and the reserved characters, each as the entry's rules escape
        // it; the value's own escape doubles the backslashes on top.
        {odd, bin,
         "\"" + (folder / "my \\\\$HOME's \\\\\"100%%\\\\\" \\\\\\\\ tools/") + Name + "\" --tray"},
        {"", bin, std::string(Name) + " --tray"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutostartExec(c.Program, c.SearchPath), c.Exec)
            << c.Program << " on " << c.SearchPath;

    // The odd path's entry is still a valid one.
    const std::string entry = folder / "odd.desktop";
    WriteBytes(entry, AutostartEntry(AutostartExec(odd, bin)));
    EXPECT_EQ(ValidationProblems(entry), "");

    EXPECT_THROW(AutostartExec(folder / "bad\xff/" + Name, ""), Exception);
    EXPECT_THROW(AutostartExec(folder / "bad\r/" + Name, ""), Exception);
}

} // namespace
