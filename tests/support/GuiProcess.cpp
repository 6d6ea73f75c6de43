/*
 * Sets up the process that GUI tests and tools run in: a fresh temporary directory of symbolic
 * links to the runtime folder's files, made the current directory, then GTK opened on the display.
 * enterGuiProcess must come first; workingDirectory holds the path that guiWorkingDirectory
 * reports and leaveGuiProcess removes. runtimeFile picks each link's target, and it points the
 * device library at the wire build when the environment names the modules' folder.
 */
#include "GuiProcess.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtkmm/main.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

const char* const kRuntimeFiles[] = {"IDD_DAQ_MOTION.glade", "icon", "KordaxMotion.dll", "sdo", "tempupload", "pdo",
                                     "ESI", "firmware"};

std::string makeWorkingDirectory()
{
    gchar* folder = g_dir_make_tmp("ecat-gui-XXXXXX", nullptr);
    const std::string path = folder;
    g_free(folder);
    for (const char* name : kRuntimeFiles) {
        const std::string source = runtimeFile(name);
        // Files absent from the runtime folder get no link, so the program finds them missing; a
        // failed link is reported but setup carries on.
        if (g_file_test(source.c_str(), G_FILE_TEST_EXISTS)) {
            if (symlink(source.c_str(), (path + "/" + name).c_str()) != 0) std::perror("symlink");
        }
    }
    return path;
}

std::string& workingDirectory()
{
    // Function-local static: one path for the whole process, filled by enterGuiProcess and read by
    // the other functions.
    static std::string path;
    return path;
}

// A busy X server now and then refuses a connection for a moment; a test that gives up at
// once would fail for nothing.
bool openDisplay(int& argc, char**& argv)
{
    // Up to 20 tries 250 ms apart, about five seconds in all.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (gtk_init_check(&argc, &argv)) return true;
        g_usleep(250 * 1000);
    }
    return false;
}

} // namespace

std::string guiWorkingDirectory() { return workingDirectory(); }

bool overTheWire()
{
    const char* folder = g_getenv("KDX_WIRE_MODULES_FOLDER");
    return folder && *folder;
}

std::string runtimeFile(const std::string& name)
{
    const std::string run = ECAT_RUN_DIR;
    if (name == "KordaxMotion.dll" && overTheWire()) return run + "/wire/KordaxMotion.dll";
    return run + "/" + name;
}

bool enterGuiProcess(int& argc, char**& argv)
{
    // FALSE keeps any value the caller already set: an in-memory settings store, no accessibility
    // bridge, no OpenGL.
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    g_setenv("GDK_GL", "disable", FALSE);
    workingDirectory() = makeWorkingDirectory();
    if (g_chdir(workingDirectory().c_str()) != 0) {
        std::cerr << "cannot enter " << workingDirectory() << "\n";
        return false;
    }
    if (!openDisplay(argc, argv)) {
        std::cerr << "GUI tests need a display: run them under xvfb-run or with DISPLAY set\n";
        return false;
    }
    // Static, so the toolkit object lives until the process ends; it is built only after
    // gtk_init_check has succeeded.
    static Gtk::Main kit(argc, argv);
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    return true;
}

void leaveGuiProcess()
{
    // rm -rf removes the links themselves, not the runtime files they point to.
    const std::string command = "rm -rf '" + workingDirectory() + "'";
    if (std::system(command.c_str()) != 0) std::cerr << "could not remove " << workingDirectory() << "\n";
}
