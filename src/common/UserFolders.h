#pragma once

#include <string>

// The program's folders under the user's XDG base folders: its settings under the config home
// ($XDG_CONFIG_HOME, else ~/.config) and what it keeps between runs under the state home
// ($XDG_STATE_HOME, else ~/.local/state), each in a folder of the program's name. A variable
// that is not an absolute path is ignored, as the XDG base directory rules ask.
std::string UserConfigFolder();
// The config home itself, which other programs' folders share (the desktop's autostart folder).
std::string UserConfigHome();
std::string UserStateFolder();
