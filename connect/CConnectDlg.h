// The connect dialog: where the user picks the network adapter and the slave that every
// other window works on. It is the only writer of the main window's selection fields.
#pragma once

#include "Shell.h"

#include <gtkmm/dialog.h>

class CConnectDlg : public Dialog {
public:
    explicit CConnectDlg(Shell& shell);

    // 1 while the dialog is shown.
    int running = 0;

    // Opens the dialog modally and returns when it gets a response.
    void run();
    void OnClose(int response);

    bool isOpen() const override { return running != 0; }
    void close() override { dialog_->response(Gtk::RESPONSE_DELETE_EVENT); }

private:
    Shell& shell_;
    Gtk::Dialog* dialog_;
};
