/*
 * Helpers for tree columns, refilling a detached store, running pending events, ending a modal
 * run, a single 100 ms timeout and a wait cursor held for a scope.
 */
#include "Widgets.h"

#include <gtkmm/cellrenderertext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/main.h>

Gtk::TreeViewColumn* textColumn(const char* heading, int storeColumn)
{
    // Gtk::manage hands the column and the cell to their containers, so no caller deletes them.
    auto* column = Gtk::manage(new Gtk::TreeViewColumn(heading));
    auto* cell = Gtk::manage(new Gtk::CellRendererText());
    column->pack_start(*cell, true);
    column->add_attribute(*cell, "text", storeColumn);
    return column;
}

void refillDetached(Gtk::TreeView& view, const Glib::RefPtr<Gtk::TreeStore>& store,
                    const std::function<void()>& addRows)
{
    view.unset_model();
    store->clear();
    addRows();
    view.set_model(store);
}

void handlePendingEvents()
{
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

void endModalRun(Gtk::Dialog& dialog, int response)
{
    dialog.response(response);
    dialog.hide();
}

void PollTimer::start(std::function<bool()> tick)
{
    // A second start while connected is ignored, so the tick never runs twice in one interval.
    if (running()) return;
    // The timeout repeats as long as tick returns true.
    connection_ = Glib::signal_timeout().connect(std::move(tick), kIntervalMs);
}

void PollTimer::stop() { connection_.disconnect(); }

#include <gdkmm/cursor.h>
#include <gdkmm/display.h>
#include <gtkmm/widget.h>

BusyCursor::BusyCursor(Gtk::Widget& widget) : widget_(widget)
{
    if (auto window = widget_.get_window()) {
        window->set_cursor(Gdk::Cursor::create(widget_.get_display(), "wait"));
        // The call blocks the main loop, so the cursor must reach the screen now.
        widget_.get_display()->flush();
    }
}

BusyCursor::~BusyCursor()
{
    // set_cursor with no argument restores the window's inherited cursor.
    if (auto window = widget_.get_window()) window->set_cursor();
}
