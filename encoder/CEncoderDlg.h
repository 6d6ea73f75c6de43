// CEncoderDlg: the test panel of the encoder counter module: count, latch index and latched
// count of the selected channel, ten times a second, and a reset.
#pragma once

#include "PollingWindow.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>

class CEncoderDlg : public PollingWindow {
public:
    explicit CEncoderDlg(Shell& shell);

    // Starts the network's operation, enables the latches of all channels and shows
    // channel 0; a failed start is reported and leaves the panel closed.
    void run();
    bool OnTimer() override;
    void OnCbnSelchangeEncNo();
    void OnBnClickedReset();

    // The selected channel: the position of the selector's active item.
    int EncNo = 0;

private:
    uint16_t channel() const { return static_cast<uint16_t>(EncNo); }

    Gtk::ComboBoxText* channelList_;
    Gtk::Entry* countField_;
    Gtk::Entry* latchIndexField_;
    Gtk::Entry* latchedCountField_;
};
