#include "CSdoDlg.h"

CSdoDlg::CSdoDlg(Shell& shell) : PollingWindow(shell, "IDD_SDO_DIALOG", "SDO List") {}

void CSdoDlg::run()
{
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CSdoDlg::OnTimer() { return true; }
