/*
 * Runs the test panel of the encoder counter module. run starts operation, enables the latch on
 * each of the three channels, selects channel 0 and starts polling. Each OnTimer tick reads the
 * count and latch data of channel EncNo and shows each value with its call's result.
 */
#include "CEncoderDlg.h"

#include "EncoderPanel.h"
#include "TamselKordaxLib.h"

#include <gtkmm/button.h>

namespace {

// run enables the latch on channels 0 to 2.
constexpr uint16_t kChannels = 3;

} // namespace

CEncoderDlg::CEncoderDlg(Shell& shell)
    : PollingWindow(shell, "IDD_ENC_DIALOG", "Encoder"),
      channelList_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_ENC_NO")),
      countField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC_ACT_CNT")),
      latchIndexField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC_LAT_IDX")),
      latchedCountField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC_LAT_CNT"))
{
    channelList_->signal_changed().connect(sigc::mem_fun(*this, &CEncoderDlg::OnCbnSelchangeEncNo));
    connectClicked(shell.ui(), "IDC_ENC_RESET", *this, &CEncoderDlg::OnBnClickedReset);
}

void CEncoderDlg::run()
{
    // A failed start returns before the latches are enabled and the window shows.
    if (!startOperation("Encoder")) return;
    for (uint16_t channel = 0; channel < kChannels; ++channel)
        shell_.lib().KDX_MC_EnableEncLatch(shell_.SelSlvNo, channel, 1);
    // Fires the changed signal, which sets EncNo to 0.
    channelList_->set_active(0);
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CEncoderDlg::OnTimer()
{
    using EncoderPanel::showReading;
    TamselKordaxLib& lib = shell_.lib();
    int32_t count = 0;
    const int16_t counted = lib.KDX_MC_GetEncCount(shell_.SelSlvNo, channel(), count);
    showReading(*countField_, counted, count);
    int8_t latchIndex = 0;
    int32_t latchedCount = 0;
    // The latch index and latched count share this call's result.
    const int16_t latched = lib.KDX_MC_GetEncLatchCount(shell_.SelSlvNo, channel(), latchIndex, latchedCount);
    showReading(*latchIndexField_, latched, latchIndex);
    showReading(*latchedCountField_, latched, latchedCount);
    return true;
}

void CEncoderDlg::OnCbnSelchangeEncNo() { EncNo = channelList_->get_active_row_number(); }

void CEncoderDlg::OnBnClickedReset() { EncoderPanel::resetCounts(shell_, channel()); }
