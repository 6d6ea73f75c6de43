#include "CarraySetDlg.h"

#include "Widgets.h"

CarraySetDlg::CarraySetDlg(Shell& shell) : dialog_(fetchWidget<Gtk::Dialog>(shell.ui(), "IDD_ENC57_ARRAY_PARAM_DIALOG"))
{
    dialog_->set_title("Set Value");
}

void CarraySetDlg::OnBnClickedCancel() { dialog_->response(-1); }
