#include "CEncoderDlg.h"

CEncoderDlg::CEncoderDlg(Shell& shell) : PollingWindow(shell, "IDD_ENC_DIALOG", "Encoder") {}

void CEncoderDlg::run()
{
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CEncoderDlg::OnTimer() { return true; }
