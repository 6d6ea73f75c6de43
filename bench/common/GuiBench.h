// What the in-process benchmarks of the windows share: the program started the way the GUI
// tests start it, but on the system clock and with the virtual network on real time, so that
// every wait and every SDO round trip costs what it costs at a user's desk.
#pragma once

#include "GuiTest.h"

#include <cstdint>

// Enters a private working directory made of links to the runtime folder, opens the display
// and runs the program's start sequence (not its main loop); false with the reason on stderr.
bool startProgram(int& argc, char**& argv);
// Removes the working directory and leaves without tearing the windows down, as the
// program does.
[[noreturn]] void leaveProgram(int status);
