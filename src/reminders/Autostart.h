#pragma once

#include <string>

// The entry that starts the tray program when the user logs in: a desktop entry in the user's
// autostart folder, which every desktop that follows the XDG autostart rules reads at login.
// The window's "로그인할 때 시작" writes it and removes it; the entry being there is the choice.

// The entry's name in the autostart folder.
inline constexpr const char* AutostartFileName = "qzRoruvIradadodUzidudiro-tray.desktop";

// <config home>/autostart/qzRoruvIradadodUzidudiro-tray.desktop, the config home chosen as for
// the program's own settings ($XDG_CONFIG_HOME, else ~/.config).
std::string AutostartPath();

// The running program's file, as the kernel names it; empty when it cannot tell.
std::string RunningProgram();

// The Exec value that starts AProgram in the tray. The plain name when AProgram is the program
// of that name that ASearchPath ($PATH) finds first, which stays right when a package moves the
// program; otherwise its absolute path, quoted where the desktop entry rules ask; the installed
// program's name when AProgram is empty (the running program unknown). Raises
// Exception when the path cannot stand in a desktop entry (not UTF-8, or control characters).
std::string AutostartExec(const std::string& AProgram, const std::string& ASearchPath);

// The whole entry for the Exec value AExec.
std::string AutostartEntry(const std::string& AExec);

// Writes the entry at APath for AProgram (atomically), making the autostart folder when there
// is none. Raises the atomic file's errors, and AutostartExec's.
void WriteAutostartEntry(const std::string& APath, const std::string& AProgram);
// Removes the entry at APath; nothing to do when there is none. Raises EFileError when it is
// there and cannot be removed.
void RemoveAutostartEntry(const std::string& APath);
// Whether an entry stands at APath that the desktop has not turned off (Hidden=true or
// X-GNOME-Autostart-enabled=false): one turned off starts nothing, and writing the entry again
// turns it back on.
bool HasAutostartEntry(const std::string& APath);
