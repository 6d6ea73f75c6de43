#include "CEnc57ArrayDlg.h"

CEnc57ArrayDlg::CEnc57ArrayDlg(Shell& shell)
    : PollingWindow(shell, "IDD_ENC57_ARRAY_SETTING_DIALOG", "Compare Array Setting"), setDlg_(shell)
{
}

void CEnc57ArrayDlg::run(Gtk::Window* parent, int encNo)
{
    EncNo = encNo;
    present(parent);
    startPolling();
    runing = 1;
}

bool CEnc57ArrayDlg::onClose(GdkEventAny* event)
{
    if (setDlg_.runing) setDlg_.OnBnClickedCancel();
    return PollingWindow::onClose(event);
}

bool CEnc57ArrayDlg::OnTimer() { return true; }
