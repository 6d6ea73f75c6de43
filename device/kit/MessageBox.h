// The modal message box through which every failure and success is reported. A caller
// makes a throwaway object for each message.
#pragma once

#include <glibmm/refptr.h>
#include <glibmm/ustring.h>

namespace Gtk {
class Builder;
class Window;
} // namespace Gtk

enum MessageIcon { iconQuestion = 0, iconWarning = 1, iconError = 2, iconCheck = 3 };
enum MessageButtons { buttonOk = 0, buttonOkCancel = 1 };

// Icon file stems in the icon folder, by icon kind.
extern const char* const iconTypeList[4];

class MessageBox {
public:
    explicit MessageBox(Glib::RefPtr<Gtk::Builder> builder);

    // Runs the dialog modally and returns its response (OK, CANCEL or DELETE_EVENT).
    int run(const Glib::ustring& title, const Glib::ustring& text, int icon, int buttons, Gtk::Window* parent);

private:
    Glib::RefPtr<Gtk::Builder> builder_;
};

class Shell;

// An error message with OK, the usual case.
int showError(Shell& shell, Gtk::Window* parent, const Glib::ustring& title, const Glib::ustring& text);
// A success message with the check icon and OK.
int showSuccess(Shell& shell, Gtk::Window* parent, const Glib::ustring& title, const Glib::ustring& text);
