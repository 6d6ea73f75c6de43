// CEncoder57Dlg: the test panel of the encoder module with position compare: count, latched
// count, both external latch counts and the next compare position of the selected channel,
// ten times a second; reset, equidistant and array compare, and the compare array window.
#pragma once

#include "CEnc57ArrayDlg.h"
#include "PollingWindow.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>

class CEncoder57Dlg : public PollingWindow {
public:
    explicit CEncoder57Dlg(Shell& shell);

    // Clears the equidistant settings, starts the network's operation, enables the external
    // latches of both channels and shows channel 0; a failed start is reported and leaves
    // the panel closed.
    void run();
    // Closes the compare array window first when it is open.
    bool onClose(GdkEventAny* event = nullptr) override;
    bool OnTimer() override;
    void OnCbnSelchangeEncNo();
    void OnBnClickedReset();
    void OnBnClickedEquid();
    void OnBnClickedArray();
    void OnBnClickedArraySetting();

    CEnc57ArrayDlg& arrayDialog() { return arrayDlg_; }

    // The selected channel: the position of the selector's active item.
    int EncNo = 0;

private:
    uint16_t channel() const { return static_cast<uint16_t>(EncNo); }

    CEnc57ArrayDlg arrayDlg_;
    Gtk::ComboBoxText* channelList_;
    Gtk::Entry* firstPosition_;
    Gtk::Entry* interval_;
    Gtk::ComboBoxText* directionList_;
    Gtk::Entry* arrayEndIndex_;
    Gtk::Entry* countField_;
    Gtk::Entry* latchedCountField_;
    Gtk::Entry* risingLatchField_;
    Gtk::Entry* fallingLatchField_;
    Gtk::Entry* nextCompareField_;
};
