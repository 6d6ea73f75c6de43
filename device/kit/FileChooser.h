// The file choosers of the windows: modal over their window, an accept button and Cancel,
// one name filter. A chooser stays on screen until it is hidden or goes out of scope, so a
// window can keep it up while it works on the chosen file.
#pragma once

#include <gtkmm/filechooserdialog.h>

#include <string>

class FileChooser {
public:
    FileChooser(Gtk::Window& parent, const char* title, Gtk::FileChooserAction action, const char* acceptLabel,
                const char* pattern);

    // The chosen file in the file system's encoding, or the empty text when not accepted.
    std::string choose();
    void hide() { dialog_.hide(); }

private:
    Gtk::FileChooserDialog dialog_;
};
