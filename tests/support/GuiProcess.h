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

// True inside scripts/with-virtual-wire.sh (which names the modules' folder in the
// environment): the device library is then the master library, talking to the virtual
// modules over real EtherCAT frames.
bool overTheWire();
// A file of the runtime folder by name; over the wire, KordaxMotion.dll is the master library.
std::string runtimeFile(const std::string& name);
