// CsdoSetDlg: the value entry dialog in which the user gives the new value of one
// object-dictionary entry; it returns the value and the width, and the caller writes.
#pragma once

#include "Shell.h"

#include <gtkmm/dialog.h>

class CsdoSetDlg : public Dialog {
public:
    explicit CsdoSetDlg(Shell& shell);

    int runing = 0;

    bool isOpen() const override { return runing != 0; }
    void close() override { OnBnClickedCancel(); }
    void OnBnClickedCancel();

private:
    Gtk::Dialog* dialog_;
};
