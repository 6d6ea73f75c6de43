// The program's start sequence: scale the UI description to the screen, bind the device
// library, load the scaled UI description, build the main window, open the connect dialog
// and run the main loop.
#pragma once

#include "CMaindlg.h"
#include "TamselKordaxLib.h"

#include <gtkmm/builder.h>

#include <memory>
#include <string>

// The three program-wide objects.
extern std::unique_ptr<TamselKordaxLib> elib;
extern Glib::RefPtr<Gtk::Builder> builder;
extern std::unique_ptr<CMaindlg> Maindlg;

namespace Application {

constexpr const char* kUiDescription = "./IDD_DAQ_MOTION.glade";
constexpr const char* kScaledUiDescription = "./IDD_DAQ_MOTION_.glade";

// Steps 1 to 4 of the start sequence; GTK must be initialised. On a start-up failure returns
// false with a one-line reason naming the file or function, before any window is shown.
// The clock is the one the windows use for their waits (tests pass one that does not sleep).
bool start(Clock& clock, std::string* error);

// The whole program: returns the process exit status.
int run(int argc, char** argv);

} // namespace Application
