// CsdoSetDlg: the value entry dialog in which the user gives the new value of one
// object-dictionary entry; it returns the value and the width, and the caller writes.
#pragma once

#include "Shell.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/radiobutton.h>

#include <string>
#include <tuple>
#include <vector>

class CsdoSetDlg : public Dialog {
public:
    explicit CsdoSetDlg(Shell& shell);

    // Runs the dialog modally over parent with the value, the entry's size in bytes and its
    // enumeration texts (value:"label"). Returns the response (0 confirmed, -1 Cancel, the
    // toolkit's delete response when the window was closed), the value and the width in bytes;
    // the value means nothing unless the response is 0.
    std::tuple<int, int64_t, int> run(Gtk::Window* parent, int64_t value, int DataSize,
                                      const std::vector<std::string>& EnumList);

    bool isOpen() const override { return runing != 0; }
    void close() override { OnBnClickedCancel(); }

    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnBnClickedB0();
    void OnBnClickedB1();
    void on_radio_button_toggled(Gtk::RadioButton* button);
    void OnEnChangeDec();
    void OnEnChangeHex();
    void OnCbnSelchangeEnum();

    Gtk::Window* parent = nullptr;
    // The width of the write in bytes.
    int DataSize = 1;
    // What the dialog hands back; kept from one run to the next.
    int64_t Value = 0;
    // The entry that drives the other: "Dec" or "Hex". Only a mouse button released in an
    // entry changes it; reaching an entry by keyboard does not.
    std::string key = "Dec";
    // 1 while the dialog runs.
    int runing = 0;

private:
    void fillEnumList(int64_t value, const std::vector<std::string>& texts);
    void showWidth(int size);
    void confirm(int64_t value);

    Gtk::Dialog* dialog_;
    Gtk::Entry* decimal_;
    Gtk::Entry* hexadecimal_;
    Gtk::ComboBoxText* enumList_;
    Gtk::RadioButton* width8_;
    Gtk::RadioButton* width16_;
    Gtk::RadioButton* width32_;
};
