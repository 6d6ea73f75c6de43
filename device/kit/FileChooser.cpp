/*
 * Wraps a file-chooser dialog that the constructor sets up with accept and Cancel buttons and one
 * pattern filter; choose runs it modally.
 */
#include "FileChooser.h"

FileChooser::FileChooser(Gtk::Window& parent, const char* title, Gtk::FileChooserAction action,
                         const char* acceptLabel, const char* pattern)
    : dialog_(parent, title, action)
{
    dialog_.add_button(acceptLabel, Gtk::RESPONSE_OK);
    dialog_.add_button("Cancel", Gtk::RESPONSE_CANCEL);
    auto filter = Gtk::FileFilter::create();
    // Named after the extension it shows: ".csv" for "*.csv".
    filter->set_name(std::string(pattern).substr(1));
    filter->add_pattern(pattern);
    dialog_.add_filter(filter);
}

std::string FileChooser::choose()
{
    // Cancel and closing the window both give the empty text.
    return dialog_.run() == Gtk::RESPONSE_OK ? dialog_.get_filename() : std::string();
}
