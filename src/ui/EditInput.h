#pragma once

#include <string>

// Message texts keep the system's "\r\n"; a message box shows each pair as one line break.
std::string WithLineBreaks(std::string AText);
