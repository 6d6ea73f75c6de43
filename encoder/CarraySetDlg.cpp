/*
 * Runs the modal value dialog of one compare array entry. run fills the position entry and
 * checkbox, then blocks until OK or Cancel ends it. OK stores the entered position and flag in
 * Value and check and ends the run with 0; Cancel ends it with -1. run then returns the response
 * with those two fields.
 */
#include "CarraySetDlg.h"

#include "NumberText.h"
#include "Widgets.h"

#include <gtkmm/button.h>

#include <string>

CarraySetDlg::CarraySetDlg(Shell& shell)
    : dialog_(fetchWidget<Gtk::Dialog>(shell.ui(), "IDD_ENC57_ARRAY_PARAM_DIALOG")),
      position_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_ARRAY_POS")),
      trigger_(fetchWidget<Gtk::CheckButton>(shell.ui(), "IDC_ENC57_ARRAY_DO"))
{
    dialog_->set_title("Set Value");
    dialog_->hide();
    connectClicked(shell.ui(), "IDC_ENC57_ARRAY_PARAM_OK", *this, &CarraySetDlg::OnBnClickedOK);
    connectClicked(shell.ui(), "IDC_ENC57_ARRAY_PARAM_CANCEL", *this, &CarraySetDlg::OnBnClickedCancel);
}

std::tuple<int, int64_t, int> CarraySetDlg::run(Gtk::Window* parent, uint32_t value, uint32_t check)
{
    if (parent) dialog_->set_transient_for(*parent);
    dialog_->show();
    position_->set_text(std::to_string(value));
    trigger_->set_active(check != 0);
    // runing stays 1 for the whole modal run, so an owner closing its window can cancel it first.
    runing = 1;
    const int response = dialog_->run();
    runing = 0;
    dialog_->hide();
    // After Cancel, Value and check still hold what the last OK stored.
    return {response, Value, this->check};
}

void CarraySetDlg::OnBnClickedOK()
{
    // Kept at 64 bits; the caller's write keeps only the low 32.
    Value = int_(position_->get_text());
    check = trigger_->get_active() ? 1 : 0;
    endModalRun(*dialog_, 0);
}

void CarraySetDlg::OnBnClickedCancel() { endModalRun(*dialog_, -1); }
