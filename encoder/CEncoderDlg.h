// CEncoderDlg: the test panel of the encoder counter module.
#pragma once

#include "PollingWindow.h"

class CEncoderDlg : public PollingWindow {
public:
    explicit CEncoderDlg(Shell& shell);

    void run();
    bool OnTimer() override;
};
