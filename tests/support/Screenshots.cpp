// ui-screenshots <folder>: opens every window of the program against the virtual network,
// with live values, and saves a PNG of each, for the README. Run under a 1920x1080 display
// (scripts/screenshots.sh).
#include "CsdoSetDlg.h"
#include "GuiTest.h"
#include "MessageBox.h"
#include "StSlaveIdentify.h"

#include <gdkmm/pixbuf.h>

#include <iostream>

namespace {

// Absolute output folder, set in main before shoot runs.
std::string folder;

void save(Gtk::Window& window, const std::string& name)
{
    // 300 ms of pumping lets the window draw before it is captured.
    pump(300);
    // Captures the window's own area at its current size.
    auto pixbuf = Gdk::Pixbuf::create(window.get_window(), 0, 0, window.get_width(), window.get_height());
    pixbuf->save(folder + "/" + name + ".png", "png");
    std::cout << folder << "/" << name << ".png" << std::endl;
}

// The static holds one armed capture; each call replaces the last, whose destructor stops its
// timer. It must be armed before the call that runs the dialog.
void saveModal(const char* title, const std::string& name)
{
    // Captured from inside the dialog's own loop, then closed.
    static std::unique_ptr<ModalAction> action;
    action = std::make_unique<ModalAction>(title, [name](Gtk::Window& window) {
        save(window, name);
        static_cast<Gtk::Dialog&>(window).response(Gtk::RESPONSE_DELETE_EVENT);
    });
}

// The built-in network holds one slave of each model, in the model table's order.
void select(uint32_t productCode)
{
    // The model table's row serves as the slave position.
    selectSlaveOf(static_cast<uint32_t>(StSlaveIdentify().rowOf(productCode)), productCode);
}

void shoot()
{
    SimControl& sim = SimControl::instance();
    // Virtual time, so sim.advance moves the network's clock.
    sim.useVirtualTime(true);
    // Answers every message box shown during the run with OK.
    MessageBoxRecorder boxes;

    save(*Maindlg->mainDialog(), "main-window");
    saveModal("Connect to Device", "connect-dialog");
    // The connect dialog runs modally here and is captured and closed by the capture armed above.
    Maindlg->OnBnClickedDAQConnect();

    select(kProductQX3110);
    click("IDC_DAQ_SdoList");
    // A second of network time, then main-loop time for the list to fill.
    sim.advance(1000);
    pump(3000);
    save(*widget<Gtk::Window>("IDD_SDO_DIALOG"), "sdo-list");
    saveModal("Set Value", "value-entry-dialog");
    // The Set Value capture is armed before run opens the dialog.
    Maindlg->_SdoSetDlg->run(widget<Gtk::Window>("IDD_SDO_DIALOG"), 1500, 2, {});
    Maindlg->dialog(DialogId::SdoList).close();

    select(kProductQX3145);
    click("IDC_DAQ_Param");
    pump(3000);
    save(*widget<Gtk::Window>("IDD_PARAM_DIALOG"), "parameters");
    Maindlg->dialog(DialogId::Param).close();

    select(kProductQX3140);
    click("IDC_DAQ_Motor");
    click("IDC_Motion_ServoOn");
    click("IDC_Motion_MoveAbs");
    sim.advance(600);
    pump(400);
    save(*widget<Gtk::Window>("IDD_Motion_DIALOG"), "motion");
    Maindlg->dialog(DialogId::Motion).close();

    select(kProductQX3300);
    click("IDC_DAQ_Encoder");
    sim.advance(2500);
    pump(400);
    save(*widget<Gtk::Window>("IDD_ENC_DIALOG"), "encoder");
    Maindlg->dialog(DialogId::Encoder).close();

    select(kProductQX3257);
    click("IDC_DAQ_Encoder");
    sim.advance(2500);
    pump(400);
    save(*widget<Gtk::Window>("IDD_ENC57_DIALOG"), "compare-encoder");
    click("IDC_ENC57_ARRAY_SETTING");
    pump(3500);
    save(*widget<Gtk::Window>("IDD_ENC57_ARRAY_SETTING_DIALOG"), "compare-array");

    // Captures the message box while it is on screen, before the recorder answers it and run
    // returns.
    boxes.whileShown([] { save(*widget<Gtk::Window>("IDD_Message_DIALOG"), "message-box"); });
    MessageBox(builder).run("Save EEPROM", "Save EEPROM Success!", iconCheck, buttonOk, Maindlg->mainDialog());
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument; otherwise usage and exit status 2.
    if (argc != 2) {
        std::cerr << "usage: ui-screenshots <folder>\n";
        return 2;
    }
    // Resolved now, because startProgramInProcess changes the current directory.
    folder = Glib::canonicalize_filename(argv[1], Glib::get_current_dir());
    if (!startProgramInProcess(argc, argv, testClock())) return 1;
    shoot();
    leaveGuiProcess();
    // Leaves without running destructors, like the test programs' main.
    std::_Exit(0);
}
