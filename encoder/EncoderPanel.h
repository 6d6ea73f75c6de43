// What the two encoder panels do alike: start the network's operation when they open, show
// polled values, and reset a channel's counts.
#pragma once

#include <cstdint>

namespace Gtk {
class Entry;
class Window;
} // namespace Gtk

class Shell;

namespace EncoderPanel {

// Starts the device operation task on the selected adapter: the library's result.
int16_t startDeviceOpTask(Shell& shell);

// Makes the panel transient for the main window and starts the device operation task. On
// failure reports the result in an "Encoder" message over the panel, hides it and returns
// false.
bool startOperation(Shell& shell, Gtk::Window& panel);

// Shows a value read by a poll in signed decimal. A failed read leaves the field as it was:
// the library's outputs after a failure mean nothing.
void showReading(Gtk::Entry& field, int16_t result, int64_t value);

// Resets the channel's latched count, then its count; results are not examined.
void resetCounts(Shell& shell, uint16_t channel);

} // namespace EncoderPanel
