// The main window: the selected-slave fields every window reads, five buttons that open the
// other windows, and the link watch that sends the user back to the connect dialog when the
// number of answering slaves changes.
#pragma once

#include "ScreenScale.h"
#include "Shell.h"
#include "Widgets.h"

#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <memory>

class CConnectDlg;
class CParamDlg;
class CSdoDlg;
class CsdoSetDlg;
class CMotionDlg;
class CEncoderDlg;
class CEncoder57Dlg;

class CMaindlg : public Shell {
public:
    CMaindlg(Glib::RefPtr<Gtk::Builder> builder, TamselKordaxLib& lib, Clock& clock, const ScreenValues& screen);
    ~CMaindlg() override;

    // Shell
    TamselKordaxLib& lib() override { return lib_; }
    Glib::RefPtr<Gtk::Builder> ui() override { return builder_; }
    Gtk::Window* mainDialog() override { return _maindlg; }
    Clock& clock() override { return clock_; }
    Dialog& dialog(DialogId id) override;

    void OnBnClickedDAQConnect();
    void OnBnClickedDAQParam();
    void OnBnClickedDAQSdoList();
    void OnBnClickedDAQMotor();
    void OnBnClickedDAQEncoder();
    // The link watch, every 100 ms; always asks to be called again.
    bool OnTimer();
    // The window's delete-event: closing the main window destroys it, which ends the program.
    bool onClose(GdkEventAny* event);
    // Closes every open window but the connect dialog, in the order the link watch needs.
    void closeAllDialogs();

    std::unique_ptr<CConnectDlg> _Connectdlg;
    std::unique_ptr<CParamDlg> _Paramdlg;
    std::unique_ptr<CSdoDlg> _Sdodlg;
    std::unique_ptr<CsdoSetDlg> _SdoSetDlg;
    std::unique_ptr<CMotionDlg> _MotionDlg;
    std::unique_ptr<CEncoderDlg> _EncoderDlg;
    std::unique_ptr<CEncoder57Dlg> _Encoder57Dlg;

private:
    void placeWindow(const ScreenValues& screen);
    // Shows the message and returns false when no slave is selected.
    bool checkSlaveSelected();
    void showNotSupported();

    Glib::RefPtr<Gtk::Builder> builder_;
    TamselKordaxLib& lib_;
    Clock& clock_;
    Gtk::Window* _maindlg;
    PollTimer timer;
};
