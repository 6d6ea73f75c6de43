/*
 * Helpers for in-process GUI tests that share process-wide state: the testClock singleton,
 * SimControl::instance(), Maindlg and builder. AppTest::SetUp starts the application on the first
 * test only, and every wait pumps the main loop through pumpUntil. MessageBoxRecorder and
 * ModalAction poll on 20 ms timeouts from that loop, so they act only while something pumps it, a
 * dialog's nested loop included. Dictionary swaps through useDictionary are undone in TearDown.
 */
#include "GuiTest.h"

#include "ModulesProcess.h"
#include "StSlaveIdentify.h"

#include <glib/gstdio.h>

#include <iostream>

namespace {

// Where the built dictionary file waits while a test uses a dictionary of its own.
const char* const kBuiltDictionary = "sdo.built";

} // namespace

// Returns at once: the sleep is recorded, the virtual clock moves on, and the network control gets
// the same span.
void TestClock::sleepMs(int64_t ms)
{
    sleeps.push_back(ms);
    now_ += ms;
    SimControl::instance().advance(ms);
}

TestClock& testClock()
{
    static TestClock clock;
    return clock;
}

void pump(int ms)
{
    // A condition that never holds makes pumpUntil use the whole span: pump(50) handles events for
    // 50 ms of real time.
    pumpUntil([] { return false; }, ms);
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    constexpr int kLookEveryMs = 2;
    // The condition is tested before events are handled, so one that already holds returns without
    // pumping; between looks, 2 ms of real time pass.
    return holdsWithin(
        timeoutMs,
        [&] {
            if (condition()) return true;
            handlePendingEvents();
            return false;
        },
        kLookEveryMs);
}

void settleView(Gtk::TreeView& view)
{
    Gtk::TreePath first, last;
    std::string seen;
    int stable = 0;
    pumpUntil([&] {
        // The visible range as text such as "0-12", or "none" when no row shows.
        const std::string now = view.get_visible_range(first, last) ? first.to_string() + "-" + last.to_string() : "none";
        // Five equal readings in a row end the wait; any change sets the count back to 0. The
        // default 5000 ms limit applies and its result is ignored.
        stable = now == seen ? stable + 1 : 0;
        seen = now;
        return stable >= 5;
    });
}

bool startProgramInProcess(int& argc, char**& argv, Clock& clock)
{
    if (!enterGuiProcess(argc, argv)) return false;
    // The network is reset before the program's start sequence sees it.
    SimControl::instance().reset();
    std::string error;
    if (Application::start(clock, &error)) return true;
    std::cerr << error << "\n";
    return false;
}

void releaseMouseButton(Gtk::Widget& widget, const Glib::RefPtr<Gdk::Window>& window, unsigned button)
{
    GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
    event->button.button = button;
    // The event takes its own reference on the window, which gdk_event_free drops again.
    event->button.window = static_cast<GdkWindow*>(g_object_ref(window->gobj()));
    gboolean handled = FALSE;
    // Emitted straight on the widget, not through the event queue; whether a handler took it is
    // ignored.
    g_signal_emit_by_name(widget.gobj(), "button-release-event", event, &handled);
    gdk_event_free(event);
}

int16_t selectSlaveOf(uint32_t position, uint32_t productCode, uint16_t adapter)
{
    uint32_t count = 0;
    // KDX_Init reports the slave count through count; the selection fields are set whatever it
    // returns.
    const int16_t result = Maindlg->lib().KDX_Init(adapter, count);
    Maindlg->SelAdapter = adapter;
    Maindlg->SlvResp = count;
    Maindlg->SelSlvNo = position;
    Maindlg->SelSlvProduct = productCode;
    const StSlaveIdentify models;
    const int row = models.rowOf(productCode);
    // The revision comes from the model table; an unknown product code (row -1) gives 0.
    Maindlg->SelSlvRevision = row < 0 ? 0 : static_cast<uint32_t>(models.RevisionNO[row]);
    return result;
}

// The built-in network holds one module of each model, in the model table's order.
std::string builtInNetworkWith(uint32_t position, const std::string& attributes)
{
    const StSlaveIdentify models;
    // The first adapter element is empty; every module sits in the second.
    std::string xml = "<SimNetwork><Adapter/><Adapter>";
    for (size_t row = 0; row < models.Name.size(); ++row)
        xml += "<Slave model=\"" + models.Name[row] + "\"" + (row == position ? " " + attributes : "") + "/>";
    return xml + "</Adapter></SimNetwork>";
}

void click(const char* buttonId)
{
    auto* button = widget<Gtk::Button>(buttonId);
    // pressed and released come before clicked, so handlers on any of the three see a user's
    // sequence.
    g_signal_emit_by_name(button->gobj(), "pressed");
    g_signal_emit_by_name(button->gobj(), "released");
    button->clicked();
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // Polls every 20 ms, only while some main loop runs.
    timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &MessageBoxRecorder::poll), 20);
}

MessageBoxRecorder::~MessageBoxRecorder() { timer_.disconnect(); }

void MessageBoxRecorder::answerWith(std::initializer_list<int> responses)
{
    // Appended, so several calls queue up in order.
    responses_.insert(responses_.end(), responses.begin(), responses.end());
}

void MessageBoxRecorder::whileShown(std::function<void()> action) { whileShown_ = std::move(action); }

std::vector<std::string> MessageBoxRecorder::texts() const
{
    std::vector<std::string> all;
    for (const Message& m : messages_) all.push_back(m.title + ": " + m.text);
    return all;
}

bool MessageBoxRecorder::waitFor(size_t count, int timeoutMs)
{
    return pumpUntil([&] { return messages_.size() >= count; }, timeoutMs);
}

bool MessageBoxRecorder::poll()
{
    auto* dialog = widget<Gtk::Dialog>("IDD_Message_DIALOG");
    // Returning true keeps the timer; a hidden box is simply looked at again later.
    if (!dialog->get_visible()) return true;
    Message message;
    message.title = dialog->get_title();
    message.text = widget<Gtk::Label>("IDC_MessageView")->get_text();
    for (Gtk::Widget* child : dialog->get_action_area()->get_children())
        if (auto* button = dynamic_cast<Gtk::Button*>(child)) message.buttons.push_back(button->get_label());
    gchar* file = nullptr;
    g_object_get(widget<Gtk::Image>("IDC_MessageImage")->gobj(), "file", &file, nullptr);
    if (file) message.icon = file;
    g_free(file);
    messages_.push_back(message);
    if (whileShown_) {
        // Moved out and cleared before it runs, so it runs once, and an action that calls
        // whileShown again keeps the new one.
        auto action = std::move(whileShown_);
        whileShown_ = nullptr;
        action();
    }
    // OK when no queued response is left.
    int response = Gtk::RESPONSE_OK;
    if (!responses_.empty()) {
        response = responses_.front();
        responses_.pop_front();
    }
    dialog->response(response);
    return true;
}

ModalAction::ModalAction(Match match, Action action) : match_(std::move(match)), action_(std::move(action))
{
    timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &ModalAction::poll), 20);
}

ModalAction::ModalAction(const char* title, Action action)
    : ModalAction([title = std::string(title)](Gtk::Window& window) { return window.get_title() == title; },
                  std::move(action))
{
}

ModalAction::~ModalAction() { timer_.disconnect(); }

bool ModalAction::poll()
{
    // Returning false removes the timeout, so the action runs at most once.
    if (done_) return false;
    auto* messageBox = widget<Gtk::Window>("IDD_Message_DIALOG");
    if (messageBox->get_visible()) return true;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        // The first visible modal toplevel that matches, other than the message box, gets the
        // action.
        if (window == messageBox || !window->get_visible() || !window->get_modal()) continue;
        if (!match_(*window)) continue;
        done_ = true;
        action_(*window);
        return false;
    }
    return true;
}

bool isFileChooser(Gtk::Window& window) { return dynamic_cast<Gtk::FileChooserDialog*>(&window) != nullptr; }

void fillFileChooser(Gtk::FileChooserDialog& chooser, const std::string& path)
{
    if (chooser.get_action() == Gtk::FILE_CHOOSER_ACTION_SAVE) {
        // Saving takes folder and name separately; 50 ms of pumping lets the chooser take them in.
        chooser.set_current_folder(Glib::path_get_dirname(path));
        chooser.set_current_name(Glib::path_get_basename(path));
        pump(50);
    } else {
        // Opening sets the file and waits up to 3 s until the chooser reports that very path.
        chooser.set_filename(path);
        pumpUntil([&] { return chooser.get_filename() == path; }, 3000);
    }
}

std::unique_ptr<ModalAction> answerFileChooser(const std::string& path, std::string* seenTitle)
{
    return std::make_unique<ModalAction>(isFileChooser, [path, seenTitle](Gtk::Window& window) {
        auto* chooser = dynamic_cast<Gtk::FileChooserDialog*>(&window);
        ASSERT_NE(chooser, nullptr) << "expected a file chooser, got " << window.get_title();
        if (seenTitle) *seenTitle = chooser->get_title();
        // An empty path cancels the chooser.
        if (path.empty()) {
            chooser->response(Gtk::RESPONSE_CANCEL);
            return;
        }
        fillFileChooser(*chooser, path);
        chooser->response(Gtk::RESPONSE_OK);
    });
}

void withConnectDialog(const std::function<void()>& body)
{
    ModalAction inside("Connect to Device", [&](Gtk::Window& window) {
        body();
        static_cast<Gtk::Dialog&>(window).response(Gtk::RESPONSE_DELETE_EVENT);
    });
    // The connect dialog runs modally here; inside acts from its loop, and done() afterwards tells
    // whether it did.
    Maindlg->OnBnClickedDAQConnect();
    EXPECT_TRUE(inside.done()) << "the connect dialog did not run";
}

void AppTest::SetUp()
{
    // The network and the sleep record are reset for every test; the program starts only while
    // Maindlg is still null.
    sim().reset();
    testClock().sleeps.clear();
    if (!Maindlg) {
        std::string error;
        ASSERT_TRUE(Application::start(testClock(), &error)) << error;
        pump(50);
    }
    main().SelAdapter = 0;
    main().SelSlvNo = 0;
    main().SelSlvProduct = 0;
    main().SelSlvRevision = 0;
    main().SlvResp = 0;
    sim().clearLog();
}

void AppTest::TearDown()
{
    // Leave no window open for the next test of this process.
    main().closeAllDialogs();
    main().SelSlvNo = 0;
    main().SelSlvProduct = 0;
    // The built dictionary is put back only when a test set it aside with useDictionary.
    if (g_file_test(kBuiltDictionary, G_FILE_TEST_EXISTS)) {
        g_remove("sdo");
        g_rename(kBuiltDictionary, "sdo");
    }
    pump(10);
}

bool AppTest::runNetworkUntil(const std::function<bool()>& condition, int limitMs)
{
    constexpr int kStepMs = 100;
    // The condition gets 100 ms of pumping before each 100 ms step of network time; with limitMs
    // 300 the network advances three steps, 300 ms, before false.
    for (int ran = 0;; ran += kStepMs) {
        if (pumpUntil(condition, kStepMs)) return true;
        if (ran >= limitMs) return false;
        sim().advance(kStepMs);
    }
}

void AppTest::selectSlave(uint32_t position, uint32_t productCode, uint16_t adapter)
{
    // Clears the log, so the selection's own calls do not show up in a test's checks.
    ASSERT_EQ(selectSlaveOf(position, productCode, adapter), 0);
    sim().clearLog();
}

void AppTest::useDictionary(const char* text)
{
    // The built file is set aside only once per test, so a second call cannot overwrite sdo.built
    // with test text; nullptr leaves no "sdo" at all.
    if (!g_file_test(kBuiltDictionary, G_FILE_TEST_EXISTS)) g_rename("sdo", kBuiltDictionary);
    g_remove("sdo");
    if (text) g_file_set_contents("sdo", text, -1, nullptr);
}
