// Closing the main window with the window manager's close button ends the program: the
// window is destroyed, its destroy handler ends the main loop, no library call follows and
// the exit status is 0. The utility runs in its own process, as a user starts it, and is
// closed as a window manager closes a window.
#include "ModulesProcess.h"
#include "UtilityRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: X defines names such as None that other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

Display* display() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

bool ownedBy(Window window, pid_t pid)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display(), "_NET_WM_PID", False);
    if (XGetWindowProperty(display(), window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success)
        return false;
    const bool owned = data && items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
    if (data) XFree(data);
    return owned;
}

bool titled(Window window, const std::string& title)
{
    char* name = nullptr;
    if (!XFetchName(display(), window, &name) || !name) return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

bool onScreen(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display(), window, &attributes) && attributes.map_state == IsViewable;
}

// The process's top-level window of that title once it is on screen; 0 when none comes in time.
Window windowOf(pid_t pid, const std::string& title, int timeoutMs)
{
    Window found = 0;
    holdsWithin(timeoutMs, [&] {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // Other test processes' windows may go away while they are looked at: their
        // BadWindow errors are no fault of this program.
        GdkDisplay* gdkDisplay = gdk_display_get_default();
        gdk_x11_display_error_trap_push(gdkDisplay);
        if (XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i)
                if (ownedBy(children[i], pid) && titled(children[i], title) && onScreen(children[i]))
                    found = children[i];
            if (children) XFree(children);
        }
        gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
        return found != 0;
    });
    return found;
}

// What a window manager sends when the user clicks a window's close button.
void closeAsTheWindowManagerDoes(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display(), window, False, NoEventMask, &event);
    XFlush(display());
}

std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> all;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) all.push_back(line);
    return all;
}

size_t masterStateQueries(const std::vector<std::string>& log)
{
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [](const std::string& line) { return line.rfind("KDX_GetMasterState", 0) == 0; }));
}

TEST(Closing, MainWindowsCloseButtonEndsTheProgramWithoutAnotherLibraryCall)
{
    UtilityRun run;
    for (const char* name : {"IDD_DAQ_MOTION.glade", "icon", "KordaxMotion.dll", "sdo"}) run.linkFromRunDir(name);
    const std::string log = run.folder() + "/calls.log";
    // Built with AddressSanitizer, the utility would report at its end the caches that
    // fontconfig and GLib keep for the life of a process, and end with status 1.
    ASSERT_TRUE(run.start({"KDXSIM_LOG=" + log, "ASAN_OPTIONS=detect_leaks=0"}));

    // The connect dialog of the start scans and selects the first slave; closed, it leaves
    // that slave selected, and the link watch asks for the master state ten times a second.
    const Window connect = windowOf(run.pid(), "Connect to Device", 20000);
    ASSERT_NE(connect, 0u) << "the connect dialog did not show";
    closeAsTheWindowManagerDoes(connect);
    const Window mainWindow = windowOf(run.pid(), "EtherCAT Utility", 5000);
    ASSERT_NE(mainWindow, 0u);
    holdsWithin(10000, [&] { return masterStateQueries(lines(log)) >= 3; });
    ASSERT_GE(masterStateQueries(lines(log)), 3u) << "the link watch does not run";

    const size_t callsBefore = lines(log).size();
    closeAsTheWindowManagerDoes(mainWindow);
    ASSERT_TRUE(run.waitForExit(5000)) << "the program runs on after its main window was closed";
    EXPECT_TRUE(WIFEXITED(run.status())) << "ended by " << run.ending();
    EXPECT_EQ(WEXITSTATUS(run.status()), 0);
    EXPECT_EQ(run.err(), "");
    // A link watch tick may fall between the reading of the log and the close reaching the
    // program; nothing else may come.
    const std::vector<std::string> all = lines(log);
    const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end());
    EXPECT_LE(after.size(), 1u);
    EXPECT_EQ(masterStateQueries(after), after.size()) << "a call other than the link watch's came last";
}

} // namespace
