// CEncoder57Dlg: the test panel of the encoder module with position compare.
#pragma once

#include "CEnc57ArrayDlg.h"
#include "PollingWindow.h"

class CEncoder57Dlg : public PollingWindow {
public:
    explicit CEncoder57Dlg(Shell& shell);

    void run();
    bool onClose(GdkEventAny* event = nullptr) override;
    bool OnTimer() override;

    CEnc57ArrayDlg& arrayDialog() { return arrayDlg_; }

private:
    CEnc57ArrayDlg arrayDlg_;
};
