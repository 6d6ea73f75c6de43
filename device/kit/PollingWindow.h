// What the non-modal windows share: an open flag, a 100 ms poll timer while open, and a
// close that only hides the window, never destroys it.
#pragma once

#include "Shell.h"
#include "Widgets.h"

#include <gtkmm/window.h>

// Starts the device operation task on the selected adapter: the library's result.
int16_t startDeviceOpTask(Shell& shell);

class PollingWindow : public Dialog {
public:
    // 1 while the window is open.
    int runing = 0;

    bool isOpen() const override { return runing != 0; }
    void close() override { onClose(nullptr); }

    // The window's delete-event handler: hides the window, stops the timer, clears the flag,
    // and returns true so that the window is not destroyed.
    virtual bool onClose(GdkEventAny* event = nullptr);

    // One poll; always asks to be called again.
    virtual bool OnTimer() = 0;

protected:
    PollingWindow(Shell& shell, const char* windowId, const char* title);

    Gtk::Window& window() { return *window_; }
    // Makes the window transient for the parent and shows it with all its children.
    void present(Gtk::Window* parent);
    // Makes the window transient for the main window and starts the device operation task. On
    // failure reports the result in a message with this title over the window, hides it and
    // returns false.
    bool startOperation(const char* messageTitle);
    // Starts the 100 ms poll unless it runs already.
    void startPolling();
    void stopPolling();

    Shell& shell_;

private:
    Gtk::Window* window_;
    PollTimer timer_;
};
