// CParamDlg: the parameter window: the writable parameters of the selected slave.
#pragma once

#include "PollingWindow.h"

class CParamDlg : public PollingWindow {
public:
    explicit CParamDlg(Shell& shell);

    void run();
    bool OnTimer() override;
};
