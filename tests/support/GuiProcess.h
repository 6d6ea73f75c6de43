// A process that drives the program's windows in-process (the GUI tests, the screenshot
// tool): a private working directory made of links to the runtime folder, GTK on the display
// without animations or a session bus.
#pragma once

#include <string>

// False, with the reason on stderr, when the working directory or the display is missing.
bool enterGuiProcess(int& argc, char**& argv);
// Removes the private working directory.
void leaveGuiProcess();

std::string guiWorkingDirectory();
