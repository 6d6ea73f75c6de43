/*
 * Shows each message in the one message dialog of the UI description. run sets the dialog's icon,
 * title and text, adds the buttons for this message, runs it modally, then destroys those buttons
 * and hides the dialog, so the shared dialog is ready for the next message. The two helpers fix
 * the icon and use OK only.
 */
#include "MessageBox.h"

#include "Shell.h"
#include "Widgets.h"

#include <gtkmm/builder.h>
#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

const char* const iconTypeList[4] = {"question", "warning", "error", "checked"};

MessageBox::MessageBox(Glib::RefPtr<Gtk::Builder> builder) : builder_(std::move(builder)) {}

int MessageBox::run(const Glib::ustring& title, const Glib::ustring& text, int icon, int buttons,
                    Gtk::Window* parent)
{
    auto* image = fetchWidget<Gtk::Image>(builder_, "IDC_MessageImage");
    // An icon outside 0..3 falls back to the error icon, so 7 loads ./icon/error.png.
    const int kind = (icon >= 0 && icon < 4) ? icon : iconError;
    image->set(std::string("./icon/") + iconTypeList[kind] + ".png");

    auto* dialog = fetchWidget<Gtk::Dialog>(builder_, "IDD_Message_DIALOG");
    if (parent) dialog->set_transient_for(*parent);
    dialog->set_title(title);
    fetchWidget<Gtk::Label>(builder_, "IDC_MessageView")->set_text(text);

    std::vector<Gtk::Button*> added;
    added.push_back(dialog->add_button("OK", Gtk::RESPONSE_OK));
    if (buttons == buttonOkCancel) added.push_back(dialog->add_button("Cancel", Gtk::RESPONSE_CANCEL));
    dialog->set_default_response(Gtk::RESPONSE_OK);

    const int response = dialog->run();

    // Without this, every message would add another OK to the reused dialog.
    for (Gtk::Button* button : added) gtk_widget_destroy(GTK_WIDGET(button->gobj()));
    dialog->hide();
    return response;
}

int showError(Shell& shell, Gtk::Window* parent, const Glib::ustring& title, const Glib::ustring& text)
{
    return MessageBox(shell.ui()).run(title, text, iconError, buttonOk, parent);
}

int showSuccess(Shell& shell, Gtk::Window* parent, const Glib::ustring& title, const Glib::ustring& text)
{
    return MessageBox(shell.ui()).run(title, text, iconCheck, buttonOk, parent);
}
