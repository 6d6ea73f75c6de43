#include "CEncoder57Dlg.h"

CEncoder57Dlg::CEncoder57Dlg(Shell& shell) : PollingWindow(shell, "IDD_ENC57_DIALOG", "Encoder"), arrayDlg_(shell) {}

void CEncoder57Dlg::run()
{
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CEncoder57Dlg::onClose(GdkEventAny* event)
{
    if (arrayDlg_.runing) arrayDlg_.onClose();
    return PollingWindow::onClose(event);
}

bool CEncoder57Dlg::OnTimer() { return true; }
