// CarraySetDlg: the value dialog of one compare array entry (position and DO trigger).
#pragma once

#include "Shell.h"

#include <gtkmm/dialog.h>

class CarraySetDlg : public Dialog {
public:
    explicit CarraySetDlg(Shell& shell);

    int runing = 0;

    bool isOpen() const override { return runing != 0; }
    void close() override { OnBnClickedCancel(); }
    void OnBnClickedCancel();

private:
    Gtk::Dialog* dialog_;
};
