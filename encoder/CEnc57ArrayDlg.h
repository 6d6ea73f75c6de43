// CEnc57ArrayDlg: the compare array window: the 200 compare entries of one channel.
#pragma once

#include "CarraySetDlg.h"
#include "PollingWindow.h"

class CEnc57ArrayDlg : public PollingWindow {
public:
    explicit CEnc57ArrayDlg(Shell& shell);

    void run(Gtk::Window* parent, int encNo);
    bool onClose(GdkEventAny* event = nullptr) override;
    bool OnTimer() override;

    int EncNo = 0;

private:
    CarraySetDlg setDlg_;
};
