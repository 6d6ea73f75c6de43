#include "CParamDlg.h"

CParamDlg::CParamDlg(Shell& shell) : PollingWindow(shell, "IDD_PARAM_DIALOG", "Prameters") {}

void CParamDlg::run()
{
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CParamDlg::OnTimer() { return true; }
