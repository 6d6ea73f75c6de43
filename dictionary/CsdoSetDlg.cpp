/*
 * Drives the value entry dialog. The constructor fetches the widgets from the shell's UI and wires
 * the buttons, width radios, entries and enumeration combo once. run fills the combo and the
 * width, seeds both entries, then blocks in the dialog's modal loop until a button or closing the
 * window ends it. The decimal and hexadecimal entries mirror each other, and key picks which one
 * leads, so a text echoed into the other entry is not copied back. Ok, B0 and B1 store Value
 * through confirm and end the loop with 0; Cancel ends it with -1.
 */
#include "CsdoSetDlg.h"

#include "NumberText.h"
#include "SdoValueText.h"
#include "Widgets.h"

#include <gtkmm/button.h>

CsdoSetDlg::CsdoSetDlg(Shell& shell)
    : dialog_(fetchWidget<Gtk::Dialog>(shell.ui(), "IDD_Sdo_SetValue_DIALOG")),
      decimal_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_Sdo_S_EDIT_Dec")),
      hexadecimal_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_Sdo_S_EDIT_Hex")),
      enumList_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_Sdo_S_COMBO_SS_ENUM")),
      width8_(fetchWidget<Gtk::RadioButton>(shell.ui(), "IDC_Sdo_S_RADIO8")),
      width16_(fetchWidget<Gtk::RadioButton>(shell.ui(), "IDC_Sdo_S_RADIO16")),
      width32_(fetchWidget<Gtk::RadioButton>(shell.ui(), "IDC_Sdo_S_RADIO32"))
{
    const auto& ui = shell.ui();
    dialog_->set_title("Set Value");
    dialog_->hide();
    connectClicked(ui, "IDC_Sdo_S_OK", *this, &CsdoSetDlg::OnBnClickedOk);
    connectClicked(ui, "IDC_Sdo_S_CANCEL", *this, &CsdoSetDlg::OnBnClickedCancel);
    connectClicked(ui, "IDC_Sdo_S_BUTTON_B0", *this, &CsdoSetDlg::OnBnClickedB0);
    connectClicked(ui, "IDC_Sdo_S_BUTTON_B1", *this, &CsdoSetDlg::OnBnClickedB1);
    // Toggled fires for the button turned off as well as the one turned on, so the handler acts
    // only on the active one.
    for (const char* id : {"IDC_Sdo_S_RADIO1", "IDC_Sdo_S_RADIO8", "IDC_Sdo_S_RADIO16", "IDC_Sdo_S_RADIO32"}) {
        auto* button = fetchWidget<Gtk::RadioButton>(ui, id);
        button->signal_toggled().connect([this, button] { on_radio_button_toggled(button); });
    }
    decimal_->signal_changed().connect(sigc::mem_fun(*this, &CsdoSetDlg::OnEnChangeDec));
    hexadecimal_->signal_changed().connect(sigc::mem_fun(*this, &CsdoSetDlg::OnEnChangeHex));
    // Before the entries' own handlers, which end the emission.
    decimal_->signal_button_release_event().connect(
        [this](GdkEventButton*) {
            // Clicking into an entry makes it the leading one; returning false lets the entry
            // still handle the click.
            key = "Dec";
            return false;
        },
        false);
    hexadecimal_->signal_button_release_event().connect(
        [this](GdkEventButton*) {
            key = "Hex";
            return false;
        },
        false);
    enumList_->signal_changed().connect(sigc::mem_fun(*this, &CsdoSetDlg::OnCbnSelchangeEnum));
}

std::tuple<int, int64_t, int> CsdoSetDlg::run(Gtk::Window* parent, int64_t value, int DataSize,
                                              const std::vector<std::string>& EnumList)
{
    if (parent) dialog_->set_transient_for(*parent);
    this->parent = parent;
    // Filled first: selecting the matching text fires the selection handler, whose write into the
    // decimal entry is then replaced by the value itself.
    fillEnumList(value, EnumList);
    dialog_->show();
    showWidth(DataSize);
    key = "Dec";
    decimal_->set_text(std::to_string(value));
    // The text may not have changed since the last run while the width has.
    hexadecimal_->set_text(hexEntryText(decimal_->get_text(), this->DataSize));

    runing = 1;
    // Blocks in a nested main loop until endModalRun or closing the window ends it; runing lets
    // isOpen report the dialog as open meanwhile.
    const int response = dialog_->run();
    runing = 0;
    dialog_->hide();
    // this->DataSize is returned because a radio the user picked may have changed it from the size
    // passed in.
    return {response, Value, this->DataSize};
}

void CsdoSetDlg::fillEnumList(int64_t value, const std::vector<std::string>& texts)
{
    enumList_->remove_all();
    int active = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        enumList_->append(texts[i]);
        // When several texts match, the last one is selected; when none does, no item is active.
        if (enumValueOf(texts[i]) == value) active = static_cast<int>(i);
    }
    if (active >= 0) enumList_->set_active(active);
}

void CsdoSetDlg::showWidth(int size)
{
    DataSize = size;
    // A size other than 1, 2 or 4 is still stored in DataSize, but no radio changes to show it,
    // e.g. 3.
    Gtk::RadioButton* button = size == 1 ? width8_ : size == 2 ? width16_ : size == 4 ? width32_ : nullptr;
    if (button) button->set_active(true);
}

void CsdoSetDlg::on_radio_button_toggled(Gtk::RadioButton* button)
{
    if (button->get_active()) DataSize = widthOfLabel(button->get_label());
}

void CsdoSetDlg::OnEnChangeDec()
{
    if (key == "Dec") hexadecimal_->set_text(hexEntryText(decimal_->get_text(), DataSize));
}

void CsdoSetDlg::OnEnChangeHex()
{
    if (key == "Hex") decimal_->set_text(decimalEntryText(hexadecimal_->get_text()));
}

void CsdoSetDlg::OnCbnSelchangeEnum()
{
    // For the text 3:"Fast" the decimal entry gets 3; a text without a colon goes in whole.
    const std::string text = enumList_->get_active_text();
    if (text.empty()) return;
    // Decimal leads, so this change is mirrored into the hexadecimal entry.
    key = "Dec";
    decimal_->set_text(text.substr(0, text.find(':')));
}

void CsdoSetDlg::confirm(int64_t value)
{
    Value = value;
    endModalRun(*dialog_, 0);
}

// The decimal entry's text is the value written even after hex typing, since every hex edit is
// copied into it.
void CsdoSetDlg::OnBnClickedOk() { confirm(int_(decimal_->get_text())); }
void CsdoSetDlg::OnBnClickedB0() { confirm(0); }
void CsdoSetDlg::OnBnClickedB1() { confirm(1); }
// Cancel leaves Value as it was.
void CsdoSetDlg::OnBnClickedCancel() { endModalRun(*dialog_, -1); }
