#include "EncoderPanel.h"

#include "ErrorDict.h"
#include "MessageBox.h"
#include "Shell.h"
#include "TamselKordaxLib.h"

#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <string>

namespace {

// The process-data cycle and the time limit for reaching OPERATIONAL that every window of
// the utility asks the device library for.
constexpr uint16_t kOpTaskCycle = 20;
constexpr uint32_t kOpTaskTimeout = 20;

} // namespace

namespace EncoderPanel {

int16_t startDeviceOpTask(Shell& shell)
{
    return shell.lib().KDX_StartDeviceOpTask(shell.SelAdapter, kOpTaskCycle, kOpTaskTimeout);
}

bool startOperation(Shell& shell, Gtk::Window& panel)
{
    if (Gtk::Window* main = shell.mainDialog()) panel.set_transient_for(*main);
    const int16_t result = startDeviceOpTask(shell);
    if (result == 0) return true;
    showError(shell, &panel, "Encoder", resultText(result));
    panel.hide();
    return false;
}

void showReading(Gtk::Entry& field, int16_t result, int64_t value)
{
    if (result == 0) field.set_text(std::to_string(value));
}

void resetCounts(Shell& shell, uint16_t channel)
{
    shell.lib().KDX_MC_ResetEncLatchCount(shell.SelSlvNo, channel);
    shell.lib().KDX_MC_ResetEncCount(shell.SelSlvNo, channel);
}

} // namespace EncoderPanel
