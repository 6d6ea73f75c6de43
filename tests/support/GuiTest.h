// In-process GUI tests: the program's real windows on an Xvfb display, driven by clicking
// their widgets and answering their dialogs, checked against the screen and against the
// calls that reached the network (the in-process one, or the modules over the wire).
#pragma once

#include "Application.h"
#include "GuiProcess.h"
#include "SimControl.h"
#include "Widgets.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Waits measured in virtual time: a sleep returns at once, and every reading of the clock
// moves it on a little, so loops with a time limit end quickly. When the network runs on
// virtual time, a sleep moves the network's time too; over the wire, where the modules run
// on real time, a sleep takes its time.
class TestClock : public Clock {
public:
    int64_t nowMs() override { return now_ += 1; }
    void sleepMs(int64_t ms) override;
    std::vector<int64_t> sleeps; // every sleep asked for, in order

private:
    int64_t now_ = 1000000;
};

TestClock& testClock();

// Runs the main loop for a while, or until a condition holds (false when it timed out).
void pump(int ms);
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A widget or object of the program's UI description, by id.
template <class T>
T* widget(const char* id)
{
    return fetchWidget<T>(builder, id);
}

// Lets a tree view lay out its rows: pumps until its visible range holds still.
void settleView(Gtk::TreeView& view);

// Enters the GUI process (enterGuiProcess), resets the virtual network and runs the program's
// start sequence on this clock, not its main loop; false with the reason on stderr. For tools
// that drive the windows outside a test.
bool startProgramInProcess(int& argc, char**& argv, Clock& clock);

// A mouse button released over the widget's window, as the end of a click gives.
void releaseMouseButton(Gtk::Widget& widget, const Glib::RefPtr<Gdk::Window>& window, unsigned button);

// Opens adapter 1 (or the one given) and selects a slave the way the connect dialog leaves
// it; the result of KDX_Init.
int16_t selectSlaveOf(uint32_t position, uint32_t productCode, uint16_t adapter = 1);

// The built-in network as simnet.xml text, with these attributes added to the module at that
// position (fault="no-sdo-response", say). Loaded, it powers that module up afresh, in INIT
// until the next scan; faults given so work in-process and over the wire alike.
std::string builtInNetworkWith(uint32_t position, const std::string& attributes);

// Clicks a button the way a user does: pressed, released, clicked.
void click(const char* buttonId);

// Records every message box shown while it lives and answers it (OK unless told otherwise).
class MessageBoxRecorder {
public:
    struct Message {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
        std::string icon; // file the image was loaded from
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    // The next messages are answered with these responses, in order.
    void answerWith(std::initializer_list<int> responses);
    // Runs while the next message is on screen, before it is answered.
    void whileShown(std::function<void()> action);

    const std::vector<Message>& messages() const { return messages_; }
    std::vector<std::string> texts() const;
    bool waitFor(size_t count, int timeoutMs = 5000);

private:
    bool poll();

    std::vector<Message> messages_;
    std::deque<int> responses_;
    std::function<void()> whileShown_;
    sigc::connection timer_;
};

// Runs the action once on the next visible modal window that matches, from inside its
// nested main loop (a response sent before the dialog runs would be lost). It waits while a
// message box is on screen, since the window may not run its own loop yet.
class ModalAction {
public:
    using Action = std::function<void(Gtk::Window&)>;
    using Match = std::function<bool(Gtk::Window&)>;
    ModalAction(Match match, Action action);
    // Matches the window by its title.
    ModalAction(const char* title, Action action);
    ~ModalAction();
    bool done() const { return done_; }

private:
    bool poll();
    Match match_;
    Action action_;
    bool done_ = false;
    sigc::connection timer_;
};

// Runs the body inside the connect dialog's modal loop, then closes the dialog.
void withConnectDialog(const std::function<void()>& body);

bool isFileChooser(Gtk::Window& window);
// Puts the path into the chooser as a user would: folder and name to save under, or the file
// to open; waits until the chooser has taken it.
void fillFileChooser(Gtk::FileChooserDialog& chooser, const std::string& path);

// Answers the next file chooser with this path (accept) or cancels it (empty path).
std::unique_ptr<ModalAction> answerFileChooser(const std::string& path, std::string* seenTitle = nullptr);

// The fixture every GUI test uses: the program started once per process (its first steps,
// not its main loop), the virtual network reset, all windows closed and nothing selected.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SimControl& sim() { return SimControl::instance(); }
    CMaindlg& main() { return *Maindlg; }
    // Opens the adapter and selects a slave the way the connect dialog leaves it.
    void selectSlave(uint32_t position, uint32_t productCode, uint16_t adapter = 1);
    // Lines of the call log that name this function.
    std::vector<std::string> calls(const std::string& function) { return sim().calls(function); }
    // Lets the network's time run in steps of 100 ms, pumping the main loop, until the
    // condition holds (false when limitMs of network time passed first): virtual time
    // in-process, real time over the wire, so one wait serves both.
    bool runNetworkUntil(const std::function<bool()>& condition, int limitMs);
    // Puts this text in place of the built dictionary file, or removes the file (nullptr);
    // the built file is back after the test.
    void useDictionary(const char* text);
    void useDictionary(const std::string& text) { useDictionary(text.c_str()); }
};

