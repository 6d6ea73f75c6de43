#include "CMotionDlg.h"

CMotionDlg::CMotionDlg(Shell& shell) : PollingWindow(shell, "IDD_Motion_DIALOG", "Motion") {}

void CMotionDlg::run()
{
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CMotionDlg::OnTimer() { return true; }
