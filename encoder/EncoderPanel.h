// What the two encoder panels do alike: show polled values and reset a channel's counts.
#pragma once

#include <cstdint>

namespace Gtk {
class Entry;
} // namespace Gtk

class Shell;

namespace EncoderPanel {

// Shows a value read by a poll in signed decimal. A failed read leaves the field as it was:
// the library's outputs after a failure mean nothing.
void showReading(Gtk::Entry& field, int16_t result, int64_t value);

// Resets the channel's latched count, then its count; results are not examined.
void resetCounts(Shell& shell, uint16_t channel);

} // namespace EncoderPanel
