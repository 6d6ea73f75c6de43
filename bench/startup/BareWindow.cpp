// The peer of the start-up benchmark: a gtkmm program that opens one empty window.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

int main(int argc, char** argv)
{
    Gtk::Main kit(argc, argv);
    Gtk::Window window;
    window.set_title("bare-window");
    window.set_default_size(280, 65);
    window.show();
    Gtk::Main::run(window);
    return 0;
}
