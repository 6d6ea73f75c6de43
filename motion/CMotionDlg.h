// CMotionDlg: the motion test panel of the four motion models.
#pragma once

#include "PollingWindow.h"

class CMotionDlg : public PollingWindow {
public:
    explicit CMotionDlg(Shell& shell);

    void run();
    bool OnTimer() override;
};
