/*
 * Thin helpers shared by the encoder panels, acting on the slave the shell has selected.
 */
#include "EncoderPanel.h"

#include "Shell.h"
#include "TamselKordaxLib.h"

#include <gtkmm/entry.h>

#include <string>

namespace EncoderPanel {

void showReading(Gtk::Entry& field, int16_t result, int64_t value)
{
    // Zero is the only result taken as success.
    if (result == 0) field.set_text(std::to_string(value));
}

void resetCounts(Shell& shell, uint16_t channel)
{
    shell.lib().KDX_MC_ResetEncLatchCount(shell.SelSlvNo, channel);
    shell.lib().KDX_MC_ResetEncCount(shell.SelSlvNo, channel);
}

} // namespace EncoderPanel
