#include "CConnectDlg.h"

#include "Widgets.h"

CConnectDlg::CConnectDlg(Shell& shell)
    : shell_(shell), dialog_(fetchWidget<Gtk::Dialog>(shell.ui(), "IDD_Connect_DIALOG"))
{
    dialog_->set_title("Connect to Device");
    dialog_->signal_response().connect(sigc::mem_fun(*this, &CConnectDlg::OnClose));
}

void CConnectDlg::run()
{
    if (Gtk::Window* main = shell_.mainDialog()) dialog_->set_transient_for(*main);
    shell_.SelSlvNo = 0;
    shell_.SelSlvProduct = 0;
    shell_.SelSlvRevision = 0;
    shell_.SlvResp = 0;
    running = 1;
    dialog_->show();
    dialog_->run();
    running = 0;
}

void CConnectDlg::OnClose(int)
{
    running = 0;
    dialog_->hide();
}
