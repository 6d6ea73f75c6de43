// Fetching widgets from the UI description (failing loudly with the id), handling pending
// events, and the 100 ms poll timer that every live window uses.
#pragma once

#include <glibmm/main.h>
#include <gtkmm/builder.h>
#include <gtkmm/button.h>
#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <functional>
#include <stdexcept>
#include <string>

class MissingWidgetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
T* fetchWidget(const Glib::RefPtr<Gtk::Builder>& builder, const char* id)
{
    T* widget = nullptr;
    builder->get_widget(id, widget);
    if (!widget) throw MissingWidgetError(std::string("No widget \"") + id + "\" of the expected kind in the UI description");
    return widget;
}

template <class T>
Glib::RefPtr<T> fetchObject(const Glib::RefPtr<Gtk::Builder>& builder, const char* id)
{
    auto object = Glib::RefPtr<T>::cast_dynamic(builder->get_object(id));
    if (!object) throw MissingWidgetError(std::string("No object \"") + id + "\" of the expected kind in the UI description");
    return object;
}

// Connects the button's click to the owner's handler.
template <class Owner>
void connectClicked(const Glib::RefPtr<Gtk::Builder>& builder, const char* buttonId, Owner& owner,
                    void (Owner::*handler)())
{
    fetchWidget<Gtk::Button>(builder, buttonId)->signal_clicked().connect(sigc::mem_fun(owner, handler));
}

// A column that shows the text of a store column in one text cell.
Gtk::TreeViewColumn* textColumn(const char* heading, int storeColumn);

// Empties the view's store and lets addRows fill it again with the view detached: a view that
// follows every removal and insertion makes this many times slower.
void refillDetached(Gtk::TreeView& view, const Glib::RefPtr<Gtk::TreeStore>& store,
                    const std::function<void()>& addRows);

// Runs every pending GUI event without waiting for new ones.
void handlePendingEvents();

namespace Gtk {
class Dialog;
}

// Ends the dialog's modal run with the response and takes the dialog off the screen at once:
// its run returns only when every loop nested above it has ended, and a dialog cancelled from
// a timer (the link watch) would otherwise stay on screen under that timer's message box.
void endModalRun(Gtk::Dialog& dialog, int response);

// A repeating main-loop timeout that exists at most once.
class PollTimer {
public:
    static constexpr unsigned kIntervalMs = 100;

    ~PollTimer() { stop(); }
    // Starts the timeout unless one is already running.
    void start(std::function<bool()> tick);
    void stop();
    bool running() const { return connection_.connected(); }

private:
    sigc::connection connection_;
};

namespace Gtk {
class Widget;
}

// Shows the wait cursor over a window while a blocking library call runs.
class BusyCursor {
public:
    explicit BusyCursor(Gtk::Widget& widget);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Gtk::Widget& widget_;
};
