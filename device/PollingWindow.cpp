/*
 * A window that can poll on a timer; closing it hides it and stops the polling, so it can be
 * presented again.
 */
#include "PollingWindow.h"

PollingWindow::PollingWindow(Shell& shell, const char* windowId, const char* title)
    : shell_(shell), window_(fetchWidget<Gtk::Window>(shell.ui(), windowId))
{
    window_->set_title(title);
    window_->hide();
    window_->signal_delete_event().connect([this](GdkEventAny* event) { return onClose(event); });
}

bool PollingWindow::onClose(GdkEventAny*)
{
    window_->hide();
    stopPolling();
    runing = 0;
    // Returning true keeps GTK from destroying the window, so only the hide above takes effect.
    return true;
}

void PollingWindow::present(Gtk::Window* parent)
{
    if (parent) window_->set_transient_for(*parent);
    window_->show_all();
}

void PollingWindow::startPolling()
{
    timer_.start([this] { return OnTimer(); });
}

void PollingWindow::stopPolling() { timer_.stop(); }
