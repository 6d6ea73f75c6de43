/*
 * Runs the start sequence and then the main loop. scaleUiDescription measures the screen over all
 * monitors, computes the gains, writes a rescaled copy of the UI description and installs the font
 * and button CSS. start then creates elib, loads the rescaled copy into the shared builder, and
 * builds Maindlg from builder, elib, the clock and the screen values. The steps must come in that
 * order: loadUi reads the file that scaleUiDescription wrote, and CMaindlg keeps references to
 * elib and the clock. run initialises GTK, calls start, runs the connect dialog and enters the
 * main loop.
 */
#include "Application.h"

#include "AtomicFile.h"
#include "CConnectDlg.h"
#include "Failure.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gdkmm/screen.h>
#include <glibmm/fileutils.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/main.h>
#include <gtkmm/stylecontext.h>

#include <iostream>

// Globals are destroyed in reverse order of definition, so Maindlg, which holds a reference to
// *elib, is destroyed before elib.
std::unique_ptr<TamselKordaxLib> elib;
Glib::RefPtr<Gtk::Builder> builder;
std::unique_ptr<CMaindlg> Maindlg;

namespace {

// Makes requested widget sizes exact, so the scaled layout holds on every theme.
constexpr const char* kExactSizesStyle = "button { min-height: 0; min-width: 0; padding: 0 4px; }";

// With no default display the list is empty, and get_screen_size then keeps the default 1920 x
// 1080.
std::vector<MonitorRect> monitorRects()
{
    std::vector<MonitorRect> rects;
    Glib::RefPtr<Gdk::Display> display = Gdk::Display::get_default();
    for (int i = 0; display && i < display->get_n_monitors(); ++i) {
        Gdk::Rectangle area;
        display->get_monitor(i)->get_geometry(area);
        rects.push_back({area.get_x(), area.get_y(), area.get_width(), area.get_height()});
    }
    return rects;
}

void addStyle(const std::string& css)
{
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

bool scaleUiDescription(ScreenValues& screen, std::string* error)
{
    get_screen_size(monitorRects(), screen);
    calResizeGain(screen);
    std::string xml;
    try {
        xml = Glib::file_get_contents(Application::kUiDescription);
    } catch (const Glib::FileError& e) {
        return failWith(error, std::string("cannot read ") + Application::kUiDescription + ": " + e.what().raw());
    }
    std::string scaled;
    try {
        scaled = rescaleUiDescription(xml, screen.widthGain, screen.heightGain);
    } catch (const std::runtime_error& e) {
        return failWith(error, std::string("cannot read ") + Application::kUiDescription + ": " + e.what());
    }
    std::string writeError;
    // The result goes to a second file, so the unscaled file keeps its sizes and every start
    // scales from them rather than from an earlier result.
    if (!writeFileAtomically(Application::kScaledUiDescription, scaled, &writeError))
        return failWith(error, "cannot write the scaled UI description: " + writeError);
    // The font size follows the width gain; for example, a gain of 1.5 gives 21 px.
    addStyle(gtk_style(screen.widthGain));
    addStyle(kExactSizesStyle);
    return true;
}

bool loadUi(std::string* error)
{
    try {
        builder = Gtk::Builder::create_from_file(Application::kScaledUiDescription);
        return true;
    } catch (const Glib::Error& e) {
        return failWith(error, std::string("cannot load ") + Application::kScaledUiDescription + ": " + e.what().raw());
    }
}

} // namespace

namespace Application {

bool start(Clock& clock, std::string* error)
{
    ScreenValues screen;
    if (!scaleUiDescription(screen, error)) return false;
    try {
        elib = std::make_unique<TamselKordaxLib>();
    } catch (const DeviceLibraryError& e) {
        return failWith(error, e.what());
    }
    if (!loadUi(error)) return false;
    try {
        // CMaindlg throws MissingWidgetError when the file lacks a widget it fetches; the reason
        // is prefixed with the file name.
        Maindlg = std::make_unique<CMaindlg>(builder, *elib, clock, screen);
    } catch (const MissingWidgetError& e) {
        return failWith(error, std::string(kScaledUiDescription) + ": " + e.what());
    }
    return true;
}

int run(int argc, char** argv)
{
    // Nothing here draws with OpenGL; probing for it loads a GL driver that can cost 50 MB.
    g_setenv("GDK_GL", "disable", FALSE);
    if (!gtk_init_check(&argc, &argv)) {
        std::cerr << "ecat-utility: cannot open the display\n";
        return 1;
    }
    Gtk::Main kit(argc, argv);
    // Static because Maindlg keeps a reference to it and outlives this call.
    static SystemClock clock;
    std::string error;
    if (!start(clock, &error)) {
        std::cerr << "ecat-utility: " << error << "\n";
        return 1;
    }
    Maindlg->_Connectdlg->run();
    // Returns once Gtk::Main::quit is called, which CMaindlg's destroy handler does when the main
    // window goes away.
    Gtk::Main::run();
    return 0;
}

} // namespace Application
