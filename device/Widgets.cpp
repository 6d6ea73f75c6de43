/*
 * GTK helpers: run pending events, and a timeout that calls a tick function.
 */
#include "Widgets.h"

#include <gtkmm/main.h>

void handlePendingEvents()
{
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

void PollTimer::start(std::function<bool()> tick, unsigned intervalMs)
{
    // A second start while running is ignored, so only one timeout is ever connected.
    if (running()) return;
    connection_ = Glib::signal_timeout().connect(std::move(tick), intervalMs);
}

void PollTimer::stop() { connection_.disconnect(); }
