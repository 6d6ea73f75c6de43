/*
 * Runs the test panel of the encoder module with position compare. run starts operation, enables
 * the external latch of each channel, selects channel 0 and starts polling. Each OnTimer tick
 * reads the count, latched count, both external latch counts and next compare position of channel
 * EncNo. Each value is shown with the result of the call that gave it. The selector sets EncNo,
 * which the reset, compare buttons and the compare array window use. The array compare button
 * writes the channel's end index object, then enables the array compare.
 */
#include "CEncoder57Dlg.h"

#include "EncoderPanel.h"
#include "NumberText.h"
#include "TamselKordaxLib.h"

#include <gtkmm/button.h>

namespace {

// The external latch is enabled on channels 0 and 1 in run.
constexpr uint16_t kChannels = 2;

// The array compare's end index, one object per channel.
constexpr uint16_t kEndIndexObject = 0x8001;
// Channel 1's end index object is 0x8001 + 0x10 = 0x8011.
constexpr uint16_t kEndIndexChannelStride = 0x10;
constexpr uint8_t kEndIndexSubindex = 0x0B;
// The end index is written as 2 bytes; the entry's number is cast to 32 bits first.
constexpr uint16_t kEndIndexSize = 2;

} // namespace

CEncoder57Dlg::CEncoder57Dlg(Shell& shell)
    : PollingWindow(shell, "IDD_ENC57_DIALOG", "Encoder"), arrayDlg_(shell),
      channelList_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_ENC57_NO")),
      firstPosition_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_FIRST_POS")),
      interval_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_INTERVAL")),
      directionList_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_ENC57_DIR")),
      arrayEndIndex_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_ARRAY_RANGE")),
      countField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_ACT_CNT")),
      latchedCountField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_LAT_CNT")),
      risingLatchField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_EXT_LAT_CNT_R")),
      fallingLatchField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_EXT_LAT_CNT_F")),
      nextCompareField_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_ENC57_NXT_CMP_POS"))
{
    // Keeps EncNo in step with the selector, so the next tick reads the new channel.
    channelList_->signal_changed().connect(sigc::mem_fun(*this, &CEncoder57Dlg::OnCbnSelchangeEncNo));
    connectClicked(shell.ui(), "IDC_ENC57_RESET", *this, &CEncoder57Dlg::OnBnClickedReset);
    connectClicked(shell.ui(), "IDC_ENC57_EQUID", *this, &CEncoder57Dlg::OnBnClickedEquid);
    connectClicked(shell.ui(), "IDC_ENC57_ARRAY", *this, &CEncoder57Dlg::OnBnClickedArray);
    connectClicked(shell.ui(), "IDC_ENC57_ARRAY_SETTING", *this, &CEncoder57Dlg::OnBnClickedArraySetting);
}

void CEncoder57Dlg::run()
{
    // Cleared even when the start fails; the channel returns to 0 only when it succeeds.
    firstPosition_->set_text("0");
    interval_->set_text("0");
    directionList_->set_active(0);
    // A failed start returns before the latches are enabled and before the window shows.
    if (!startOperation("Encoder")) return;
    for (uint16_t channel = 0; channel < kChannels; ++channel)
        shell_.lib().KDX_MC_EnableEncExLatch(shell_.SelSlvNo, channel, 1);
    // Setting the item fires the changed signal, which sets EncNo to 0.
    channelList_->set_active(0);
    present(shell_.mainDialog());
    startPolling();
    runing = 1;
}

bool CEncoder57Dlg::onClose(GdkEventAny* event)
{
    // The compare array window is closed first, and so is any value dialog it is running.
    if (arrayDlg_.runing) arrayDlg_.onClose();
    return PollingWindow::onClose(event);
}

bool CEncoder57Dlg::OnTimer()
{
    using EncoderPanel::showReading;
    TamselKordaxLib& lib = shell_.lib();
    const uint32_t slave = shell_.SelSlvNo;
    int32_t count = 0;
    const int16_t counted = lib.KDX_MC_GetEncCount(slave, channel(), count);
    showReading(*countField_, counted, count);
    int8_t latchIndex = 0;
    int32_t latchedCount = 0;
    const int16_t latched = lib.KDX_MC_GetEncLatchCount(slave, channel(), latchIndex, latchedCount);
    showReading(*latchedCountField_, latched, latchedCount);
    int32_t rising = 0, falling = 0;
    const int16_t external = lib.KDX_MC_GetEncExLatchCount(slave, channel(), rising, falling);
    showReading(*risingLatchField_, external, rising);
    // Both external latch fields share one call's result.
    showReading(*fallingLatchField_, external, falling);
    int8_t valid = 0;
    int32_t nextPosition = 0;
    const int16_t compared = lib.KDX_MC_GetEncNextComparePos(slave, channel(), valid, nextPosition);
    showReading(*nextCompareField_, compared, nextPosition);
    return true;
}

void CEncoder57Dlg::OnCbnSelchangeEncNo() { EncNo = channelList_->get_active_row_number(); }

void CEncoder57Dlg::OnBnClickedReset() { EncoderPanel::resetCounts(shell_, channel()); }

void CEncoder57Dlg::OnBnClickedEquid()
{
    // The direction is the position of the selected item in the list: the first item gives 0.
    const auto direction = static_cast<int8_t>(directionList_->get_active_row_number());
    // The parsed text is cast to 32 bits, keeping only the low 32 bits.
    const auto first = static_cast<int32_t>(int_(firstPosition_->get_text()));
    const auto interval = static_cast<int32_t>(int_(interval_->get_text()));
    shell_.lib().KDX_MC_EnableEncEquidCompare(shell_.SelSlvNo, channel(), direction, first, interval);
}

void CEncoder57Dlg::OnBnClickedArray()
{
    // The compare starts whether or not the module took the end index.
    const auto endIndex = static_cast<uint32_t>(int_(arrayEndIndex_->get_text()));
    const auto object = static_cast<uint16_t>(kEndIndexObject + kEndIndexChannelStride * EncNo);
    uint32_t abortCode = 0;
    // The write result and abort code are not checked.
    shell_.lib().KDX_SetSdoObject(shell_.SelSlvNo, object, kEndIndexSubindex, kEndIndexSize, endIndex, abortCode);
    shell_.lib().KDX_MC_EnableEncArrayCompare(shell_.SelSlvNo, channel());
}

// The array window keeps its own copy of EncNo; changing channel here takes effect only when it is
// opened again.
void CEncoder57Dlg::OnBnClickedArraySetting() { arrayDlg_.run(&window(), EncNo); }
