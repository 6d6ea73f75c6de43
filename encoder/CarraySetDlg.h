// CarraySetDlg: the value dialog of one compare array entry: the user gives its compare
// position and DO trigger flag; the caller writes them.
#pragma once

#include "Shell.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include <tuple>

class CarraySetDlg : public Dialog {
public:
    explicit CarraySetDlg(Shell& shell);

    // Runs the dialog modally over parent showing the position and the flag. Returns the
    // response (0 OK, -1 Cancel, the toolkit's delete response when the window was closed),
    // the position and the flag; these mean nothing unless the response is 0.
    std::tuple<int, int64_t, int> run(Gtk::Window* parent, uint32_t value, uint32_t check);

    bool isOpen() const override { return runing != 0; }
    void close() override { OnBnClickedCancel(); }

    void OnBnClickedOK();
    void OnBnClickedCancel();

    // What OK took last: the position text as an integer, not narrowed (the write keeps its
    // low 32 bits), and the flag as 1 or 0.
    int64_t Value = 0;
    int check = 0;
    // 1 while the dialog runs.
    int runing = 0;

private:
    Gtk::Dialog* dialog_;
    Gtk::Entry* position_;
    Gtk::CheckButton* trigger_;
};
