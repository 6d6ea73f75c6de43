// CSdoDlg: the SDO list: every object-dictionary entry of the selected slave with live values.
#pragma once

#include "PollingWindow.h"

class CSdoDlg : public PollingWindow {
public:
    explicit CSdoDlg(Shell& shell);

    void run();
    bool OnTimer() override;
};
