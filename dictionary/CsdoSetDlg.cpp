#include "CsdoSetDlg.h"

#include "Widgets.h"

CsdoSetDlg::CsdoSetDlg(Shell& shell) : dialog_(fetchWidget<Gtk::Dialog>(shell.ui(), "IDD_Sdo_SetValue_DIALOG"))
{
    dialog_->set_title("Set Value");
}

void CsdoSetDlg::OnBnClickedCancel() { dialog_->response(-1); }
