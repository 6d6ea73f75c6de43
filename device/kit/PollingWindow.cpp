/*
 * Base of the non-modal windows. The constructor fetches the window from the UI description, hides
 * it and routes its delete event to onClose. Subclasses show it with present, start the device
 * task with startOperation and poll through startPolling, which calls their OnTimer every 100 ms
 * until onClose stops it.
 */
#include "PollingWindow.h"

#include "ErrorDict.h"
#include "MessageBox.h"
#include "TamselKordaxLib.h"

namespace {

// The process-data cycle and the time limit for reaching OPERATIONAL that every window of
// the utility asks the device library for.
constexpr uint16_t kOpTaskCycle = 20;
constexpr uint32_t kOpTaskTimeout = 20;

} // namespace

int16_t startDeviceOpTask(Shell& shell)
{
    return shell.lib().KDX_StartDeviceOpTask(shell.SelAdapter, kOpTaskCycle, kOpTaskTimeout);
}

PollingWindow::PollingWindow(Shell& shell, const char* windowId, const char* title)
    : shell_(shell), window_(fetchWidget<Gtk::Window>(shell.ui(), windowId))
{
    window_->set_title(title);
    window_->hide();
    // onClose returns true, which keeps GTK from destroying the window, so it can be shown again.
    window_->signal_delete_event().connect([this](GdkEventAny* event) { return onClose(event); });
}

bool PollingWindow::onClose(GdkEventAny*)
{
    window_->hide();
    stopPolling();
    runing = 0;
    return true;
}

void PollingWindow::present(Gtk::Window* parent)
{
    if (parent) window_->set_transient_for(*parent);
    window_->show_all();
}

bool PollingWindow::startOperation(const char* messageTitle)
{
    if (Gtk::Window* main = shell_.mainDialog()) window_->set_transient_for(*main);
    const int16_t result = startDeviceOpTask(shell_);
    if (result == 0) return true;
    // The failing result is shown as text over this window, which is then hidden.
    showError(shell_, window_, messageTitle, resultText(result));
    window_->hide();
    return false;
}

void PollingWindow::startPolling()
{
    timer_.start([this] { return OnTimer(); });
}

void PollingWindow::stopPolling() { timer_.stop(); }
