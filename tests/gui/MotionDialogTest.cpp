/*
 * Tests of the motion panel, CMotionDlg. They cover how opening starts the device operation task
 * and fills the axis and homing selectors per model, and how entries are parsed and sent to the
 * selected axis. They also cover refusing an entry that is not a number, jog press and release,
 * the poll's read order, the LEDs set from the input word, reopening, and a failed start. The rest
 * runs real moves, jogs onto a limit switch and homing on the simulated bench. The fixture's
 * open() selects a slave, clicks Motor, waits for the panel and clears the log, so checks see only
 * calls made after opening. waitForPoll and ImageLoads let a test step through polls and count LED
 * image changes.
 */
#include "CMotionDlg.h"
#include "GuiTest.h"
#include "StSlaveIdentify.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

// A stepper (QX-3110) and a CiA 402 module (QX-3145) whose axis X has these attributes.
std::string benchWithAxisX(const std::string& attributes)
{
    // The same axis element, index 0, goes into both slaves, so axis X of each behaves alike.
    const std::string axis = "<Axis index=\"0\" " + attributes + "/>";
    // The bench sits on the second adapter with QX-3110 at position 0 and QX-3145 at position 1,
    // the positions onEachModuleBetweenLimits uses.
    return "<SimNetwork><Adapter name=\"Virtual adapter (no link)\"/><Adapter name=\"Bench\">"
           "<Slave model=\"QX-3110\">" + axis + "</Slave><Slave model=\"QX-3145\">" + axis + "</Slave>"
           "</Adapter></SimNetwork>";
}

// Axis X stands on its negative limit switch: switched on, it reports the input word 0x0021
// (Ready and NOT).
const std::string kAxesOnTheLimit = benchWithAxisX("negativeLimit=\"0\" homeSwitch=\"-100\"");

// Axis X has its limit switches 5000 steps below and 25000 steps above the start.
const std::string kAxesBetweenLimits = benchWithAxisX("negativeLimit=\"-5000\" positiveLimit=\"25000\"");

class MotionDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Tests of one process share the panel: start from the LEDs it has at creation.
        panel().updateDiLed(0);
    }

    // main() owns one panel object, which is reopened rather than recreated. The LED reset in
    // SetUp exists for that reason.
    CMotionDlg& panel() { return *main()._MotionDlg; }

    void open(uint32_t position, uint32_t product)
    {
        selectSlave(position, product);
        click("IDC_DAQ_Motor");
        ASSERT_TRUE(pumpUntil([&] { return panel().isOpen(); }));
        // Clearing after the panel is open drops StartDeviceOpTask and the opening reads from
        // later checks.
        sim().clearLog();
    }

    // Waits for the next poll to have read the inputs.
    void waitForPoll()
    {
        // GetAxisDI is the last of the four reads in a poll, as PollReadsTheSelectedAxisInOrder
        // checks. So one more DI call means a whole poll has run.
        const size_t before = calls("KDX_MC_GetAxisDI").size();
        ASSERT_TRUE(pumpUntil([&] { return calls("KDX_MC_GetAxisDI").size() > before; }, 2000));
    }

    // The call-log line of the function's last call, without its result.
    std::string lastCall(const std::string& function)
    {
        const auto lines = calls(function);
        if (lines.empty()) return "no call of " + function;
        // The result is cut at the last " = ", so "KDX_MC_AxisStop(0, 0) = 0" becomes
        // "KDX_MC_AxisStop(0, 0)". With no call at all, a readable string goes into the failed
        // comparison instead.
        return lines.back().substr(0, lines.back().rfind(" = "));
    }

    static std::string text(const char* entryId) { return widget<Gtk::Entry>(entryId)->get_text(); }
    static void type(const char* entryId, const char* text) { widget<Gtk::Entry>(entryId)->set_text(text); }

    // Each combo item is read as the text in column 0 of its model, in list order.
    static std::vector<std::string> items(const char* comboId)
    {
        std::vector<std::string> texts;
        for (const auto& row : widget<Gtk::ComboBoxText>(comboId)->get_model()->children()) {
            Glib::ustring item;
            row.get_value(0, item);
            texts.push_back(item);
        }
        return texts;
    }

    static std::string ledFile(const char* imageId) { return widget<Gtk::Image>(imageId)->property_file().get_value(); }

    // The signal is raised directly so a jog's "pressed" and "released" can be sent apart; a click
    // sends both.
    static void emit(const char* buttonId, const char* signal)
    {
        g_signal_emit_by_name(widget<Gtk::Button>(buttonId)->gobj(), signal);
    }

    // Runs the check on axis X of each module of kAxesBetweenLimits, its panel open and its
    // drive switched on, recording the message boxes from then on.
    void onEachModuleBetweenLimits(const std::function<void(uint32_t position, MessageBoxRecorder& boxes)>& check)
    {
        const struct {
            uint32_t position;
            uint32_t product;
        } modules[] = {{0, kProductQX3110}, {1, kProductQX3145}};
        // The network is loaded once for both modules, so the second module's axis starts where
        // the bench put it.
        ASSERT_TRUE(sim().loadNetwork(kAxesBetweenLimits));
        for (const auto& m : modules) {
            // The trace labels any failure with the product it happened on.
            SCOPED_TRACE(m.product);
            open(m.position, m.product);
            // The recorder starts after opening, so the check sees only boxes from switching on
            // and later.
            MessageBoxRecorder boxes;
            click("IDC_Motion_ServoOn");
            check(m.position, boxes);
            // Closing stops the panel's polls before the next module's panel opens.
            panel().close();
        }
    }
};

// The order Ready, Busy, Error, NOT, POT is the order of DiLedStates in the tests below. For
// example, {1, 0, 0, 1, 0} means Ready and NOT are lit.
const char* const kLedIds[] = {"IDC_Motion_Led_Ready", "IDC_Motion_Led_Busy", "IDC_Motion_Led_Error",
                               "IDC_Motion_Led_NOT", "IDC_Motion_Led_POT"};

// Counts the image loads of each LED while alive.
class ImageLoads {
public:
    // Each handler captures this and the LED's id, so loads are counted per id in this object.
    ImageLoads()
    {
        for (const char* id : kLedIds)
            connections_.push_back(widget<Gtk::Image>(id)->property_file().signal_changed().connect([this, id] {
                ++loads_[id];
            }));
    }
    // Disconnecting stops the images from calling into the object after it is gone.
    ~ImageLoads()
    {
        for (auto& connection : connections_) connection.disconnect();
    }
    // An LED whose image never changed has no entry, so an empty map means no image was loaded.
    std::map<std::string, int> counts() const { return loads_; }

private:
    std::map<std::string, int> loads_;
    std::vector<sigc::connection> connections_;
};

TEST_F(MotionDialogTest, OpeningStartsTheNetworkAndFillsTheSelectorsPerModel)
{
    open(0, kProductQX3110);
    EXPECT_EQ(widget<Gtk::Window>("IDD_Motion_DIALOG")->get_title(), "Motion");
    // The stepper has only axis X and six homing methods, with 17 preselected.
    EXPECT_EQ(items("IDC_Motion_AxisNo"), std::vector<std::string>{"X"});
    EXPECT_EQ(items("IDC_Motion_H_M"), (std::vector<std::string>{"1", "2", "17", "18", "35", "37"}));
    EXPECT_EQ(widget<Gtk::ComboBoxText>("IDC_Motion_H_M")->get_active_text(), "17");
    panel().close();

    selectSlave(2, kProductQX3145);
    click("IDC_DAQ_Motor");
    // The log was cleared in open(), so this is the one start made by the second opening.
    EXPECT_EQ(calls("KDX_StartDeviceOpTask"), std::vector<std::string>{"KDX_StartDeviceOpTask(1, 20, 20) = 0"});
    EXPECT_TRUE(panel().isOpen());
    EXPECT_EQ(items("IDC_Motion_AxisNo"), (std::vector<std::string>{"X", "Y", "Z", "U"}));
    EXPECT_EQ(widget<Gtk::ComboBoxText>("IDC_Motion_AxisNo")->get_active_row_number(), 0);
    const auto methods = items("IDC_Motion_H_M");
    // The CiA 402 module offers 30 methods, with 17 at index 14 preselected.
    EXPECT_EQ(methods.size(), 30u);
    EXPECT_EQ(methods[14], "17");
    EXPECT_EQ(widget<Gtk::ComboBoxText>("IDC_Motion_H_M")->get_active_text(), "17");
    EXPECT_EQ(widget<Gtk::Window>("IDD_Motion_DIALOG")->get_transient_for(), main().mainDialog());
}

TEST_F(MotionDialogTest, EntriesPassAsReadAndAFailedCommandShowsMotor)
{
    open(0, kProductQX3110);
    MessageBoxRecorder boxes;
    // These are the defaults a fresh panel shows.
    EXPECT_EQ(text("IDC_Motion_Pos"), "51200");
    EXPECT_EQ(text("IDC_Motion_H_SpZr"), "5120");

    // Spaces around a number are accepted: " 7 " goes out as 7. Velocity is the third argument and
    // position the last.
    type("IDC_Motion_Vel", " 7 ");
    click("IDC_Motion_MoveAbs");
    EXPECT_EQ(lastCall("KDX_MC_AxisMoveAbs"), "KDX_MC_AxisMoveAbs(0, 0, 7, 512000, 512000, 51200)");
    // A lowercase 0x prefix is read as hexadecimal, so 0x100 goes out as 256.
    type("IDC_Motion_Vel", "0x100");
    click("IDC_Motion_MoveAbs");
    EXPECT_EQ(lastCall("KDX_MC_AxisMoveAbs"), "KDX_MC_AxisMoveAbs(0, 0, 256, 512000, 512000, 51200)");
    // Velocity -1 goes out as 4294967295, the same 32 bits read unsigned, while position -7 stays
    // signed.
    type("IDC_Motion_Vel", "-1");
    type("IDC_Motion_Pos", "-7");
    click("IDC_Motion_MoveRel");
    EXPECT_EQ(lastCall("KDX_MC_AxisMoveRel"), "KDX_MC_AxisMoveRel(0, 0, 4294967295, 512000, 512000, -7)");
    // The drive is still off, so the library refuses each of the three moves and each refusal
    // shows a Motor box.
    ASSERT_EQ(boxes.messages().size(), 3u) << "the drive is off: every move was refused";
    EXPECT_EQ(boxes.texts()[0], "Motor: KDXM_ERR_QX3X_AXIS_NOT_READY");
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
    EXPECT_EQ(boxes.messages()[0].buttons, std::vector<std::string>{"OK"});

    click("IDC_Motion_ServoOn");
    type("IDC_Motion_Vel", "51200");
    click("IDC_Motion_MoveRel");
    // Once switched on, the same relative move is taken and adds no box.
    EXPECT_EQ(calls("KDX_MC_AxisMoveRel").back(), "KDX_MC_AxisMoveRel(0, 0, 51200, 512000, 512000, -7) = 0");
    EXPECT_EQ(boxes.messages().size(), 3u) << "success shows nothing";
    EXPECT_TRUE(panel().isOpen());
}

TEST_F(MotionDialogTest, EntryThatIsNotANumberRefusesTheCommandAndNothingIsSent)
{
    const struct {
        const char* entry;
        const char* typed;
        const char* button;
        const char* signal;
        const char* named; // how the message names the entry
    } cases[] = {
        {"IDC_Motion_Pos", "12abc", "IDC_Motion_MoveAbs", "clicked", "Position \"12abc\""},
        {"IDC_Motion_Pos", "", "IDC_Motion_MoveRel", "clicked", "Position \"\""},
        {"IDC_Motion_Dec", "1.5", "IDC_Motion_MoveAbs", "clicked", "Deceleration \"1.5\""},
        {"IDC_Motion_Vel", "abc", "IDC_Motion_JogP", "pressed", "Velocity \"abc\""},
        {"IDC_Motion_Acc", "0X10", "IDC_Motion_JogN", "pressed", "Acceleration \"0X10\""},
        {"IDC_Motion_H_SpZr", "fast", "IDC_Motion_Home", "clicked", "Homing zero speed \"fast\""},
        {"IDC_Motion_H_Dec", "", "IDC_Motion_Home", "clicked", "Homing deceleration \"\""},
    };
    open(0, kProductQX3110);
    // The drive is switched on, so any box can only come from reading the entry.
    click("IDC_Motion_ServoOn"); // every command that went out would be taken
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " holding \"" + c.typed + "\"");
        const std::string before = text(c.entry);
        type(c.entry, c.typed);
        sim().clearLog();
        MessageBoxRecorder boxes;
        // Jog commands go out on "pressed", so the jog cases use that signal instead of a click.
        emit(c.button, c.signal);
        ASSERT_TRUE(boxes.waitFor(1));
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].title, "Motor");
        EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
        // rfind at position 0 is a prefix test: the message must begin with the entry's name and
        // its text in quotes. Cases include trailing letters, an empty entry, a decimal point and
        // an uppercase 0X prefix, which is refused though 0x passes.
        EXPECT_EQ(boxes.messages()[0].text.rfind(c.named, 0), 0u) << boxes.messages()[0].text;
        for (const char* command : {"KDX_MC_AxisMoveAbs", "KDX_MC_AxisMoveRel", "KDX_MC_AxisMoveVel", "KDX_MC_AxisHomeStart"})
            EXPECT_TRUE(calls(command).empty()) << command << " was sent";
        EXPECT_EQ(text(c.entry), c.typed) << "the entry keeps what was typed";
        // The entry is restored so the next case fails only on its own entry.
        type(c.entry, before.c_str());
    }
}

TEST_F(MotionDialogTest, CommandsGoToTheSelectedAxisWithTheirArguments)
{
    open(2, kProductQX3145);
    MessageBoxRecorder boxes;
    // Combo row 2 becomes AxisNo 2, the second argument of every call below; the first is slave
    // position 2.
    widget<Gtk::ComboBoxText>("IDC_Motion_AxisNo")->set_active(2);
    EXPECT_EQ(panel().AxisNo, 2);
    const struct {
        const char* button;
        const char* function;
        const char* call;
    } commands[] = {
        {"IDC_Motion_ServoOn", "KDX_MC_SetAxisServoON", "KDX_MC_SetAxisServoON(2, 2, 1)"},
        {"IDC_Motion_ClrPos", "KDX_MC_ResetAxisCounter", "KDX_MC_ResetAxisCounter(2, 2, 1, 1)"},
        {"IDC_Motion_ClrErr", "KDX_MC_ResetAxisError", "KDX_MC_ResetAxisError(2, 2)"},
        {"IDC_Motion_Home", "KDX_MC_AxisHomeStart", "KDX_MC_AxisHomeStart(2, 2, 17, 51200, 5120, 512000, 512000, 0, 0, 0)"},
        {"IDC_Motion_Stop", "KDX_MC_AxisStop", "KDX_MC_AxisStop(2, 2)"},
        {"IDC_Motion_ServoOff", "KDX_MC_SetAxisServoON", "KDX_MC_SetAxisServoON(2, 2, 0)"},
    };
    // The first Home runs while the drive is on and takes method 17 and the default speeds.
    for (const auto& c : commands) {
        click(c.button);
        EXPECT_EQ(lastCall(c.function), c.call);
    }
    // Row 0 gives method 1, and "0x10" gives a switch speed of 16 in place of 51200.
    widget<Gtk::ComboBoxText>("IDC_Motion_H_M")->set_active(0);
    type("IDC_Motion_H_SpSw", "0x10");
    click("IDC_Motion_Home");
    EXPECT_EQ(lastCall("KDX_MC_AxisHomeStart"), "KDX_MC_AxisHomeStart(2, 2, 1, 16, 5120, 512000, 512000, 0, 0, 0)");
    // The only box is this second Home, which went out after Servo Off.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Motor: KDXM_ERR_QX3X_AXIS_NOT_READY"}) << "homing switched off";
}

TEST_F(MotionDialogTest, JogRunsWhileHeldAndTheSameStopComesFromThreePlaces)
{
    open(0, kProductQX3110);
    MessageBoxRecorder boxes;
    click("IDC_Motion_ServoOn");
    emit("IDC_Motion_JogN", "pressed");
    // JogN sends the velocity entry negated, 51200 becoming -51200.
    EXPECT_EQ(calls("KDX_MC_AxisMoveVel"), std::vector<std::string>{"KDX_MC_AxisMoveVel(0, 0, -51200, 512000, 512000) = 0"});
    EXPECT_TRUE(calls("KDX_MC_AxisStop").empty()) << "nothing stops while the button is held";
    pump(250);
    EXPECT_EQ(calls("KDX_MC_AxisMoveVel").size(), 1u) << "nothing repeats either";
    emit("IDC_Motion_JogN", "released");
    EXPECT_EQ(calls("KDX_MC_AxisStop"), std::vector<std::string>{"KDX_MC_AxisStop(0, 0) = 0"});
    pump(250); // until the axis has stopped: a stopping axis takes no new move

    emit("IDC_Motion_JogP", "pressed");
    EXPECT_EQ(lastCall("KDX_MC_AxisMoveVel"), "KDX_MC_AxisMoveVel(0, 0, 51200, 512000, 512000)");
    emit("IDC_Motion_JogP", "released");
    click("IDC_Motion_Stop");
    click("IDC_Motion_H_Stop");
    // The four stops come from the JogN release, the JogP release, the Stop button and the homing
    // Stop button, all with the same arguments.
    EXPECT_EQ(calls("KDX_MC_AxisStop"), std::vector<std::string>(4, "KDX_MC_AxisStop(0, 0) = 0"));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(MotionDialogTest, PollReadsTheSelectedAxisInOrder)
{
    open(1, kProductQX3140);
    // Axis index 3 on slave position 1; both appear as the arguments of each read.
    widget<Gtk::ComboBoxText>("IDC_Motion_AxisNo")->set_active(3);
    sim().clearLog();
    waitForPoll();
    const std::vector<std::string> expected = {
        "KDX_MC_GetAxisActualPos(1, 3) = 0", "KDX_MC_GetAxisActualVel(1, 3) = 0", "KDX_MC_GetAxisState(1, 3) = 0",
        "KDX_MC_GetAxisDI(1, 3) = 0"};
    auto log = sim().callLog();
    // Only KDX_MC_ calls are kept, so reads from elsewhere, such as the link watch's master-state
    // reads, cannot split the sequence.
    log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("KDX_MC_", 0) != 0; }),
              log.end());
    ASSERT_GE(log.size(), 4u);
    // The last four reads come in this order: position, velocity, state, then inputs.
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), expected);
    EXPECT_EQ(text("IDC_Motion_ActPos"), "0");
    EXPECT_EQ(text("IDC_Motion_ActVel"), "0");
    EXPECT_EQ(text("IDC_Motion_Status"), "Disabled");
}

// In-process only: a failed state read is an injected failure.
TEST_F(MotionDialogTest, FailedStateReadShowsNothingUntilTheNextPoll)
{
    open(1, kProductQX3140);
    widget<Gtk::ComboBoxText>("IDC_Motion_AxisNo")->set_active(3);
    waitForPoll();
    ASSERT_EQ(text("IDC_Motion_Status"), "Disabled");
    // An injected failure makes the next state read fail.
    sim().failNext("KDX_MC_GetAxisState", 1, -7);
    waitForPoll();
    // The status is cleared, not kept, for the failed poll. The next poll shows Disabled again, so
    // the failure lasted one poll.
    EXPECT_EQ(text("IDC_Motion_Status"), "") << "a failed read shows nothing rather than a stale state";
    waitForPoll();
    EXPECT_EQ(text("IDC_Motion_Status"), "Disabled");
}

TEST_F(MotionDialogTest, InputWordLightsItsLedsAndTheSameWordLoadsNoImage)
{
    ASSERT_TRUE(sim().loadNetwork(kAxesOnTheLimit));
    open(0, kProductQX3110);
    for (const char* id : kLedIds) EXPECT_EQ(ledFile(id), "icon/ledoff_.png") << id;
    // Counting starts after opening, when all LEDs are off, so only changes caused by switching on
    // are seen.
    ImageLoads loads;
    click("IDC_Motion_ServoOn");
    waitForPoll();
    // Only the two LEDs whose state changed load an image, once each. Busy, Error and POT stay
    // untouched.
    EXPECT_EQ(loads.counts(), (std::map<std::string, int>{{"IDC_Motion_Led_NOT", 1}, {"IDC_Motion_Led_Ready", 1}}));
    EXPECT_EQ(ledFile("IDC_Motion_Led_Ready"), "icon/ledon_.png");
    EXPECT_EQ(ledFile("IDC_Motion_Led_NOT"), "icon/ledon_.png");
    for (const char* id : {"IDC_Motion_Led_Busy", "IDC_Motion_Led_Error", "IDC_Motion_Led_POT"})
        EXPECT_EQ(ledFile(id), "icon/ledoff_.png") << id;

    waitForPoll();
    waitForPoll();
    EXPECT_EQ(loads.counts(), (std::map<std::string, int>{{"IDC_Motion_Led_NOT", 1}, {"IDC_Motion_Led_Ready", 1}}))
        << "the same word in the next ticks loads no image";
}

TEST_F(MotionDialogTest, ReopeningKeepsEntriesAndLedsAndReturnsToAxisX)
{
    ASSERT_TRUE(sim().loadNetwork(kAxesOnTheLimit));
    open(1, kProductQX3145);
    click("IDC_Motion_ServoOn");
    waitForPoll();
    ASSERT_EQ(ledFile("IDC_Motion_Led_Ready"), "icon/ledon_.png");
    type("IDC_Motion_Pos", "777");
    type("IDC_Motion_H_Dec", "0x20");
    widget<Gtk::ComboBoxText>("IDC_Motion_AxisNo")->set_active(2);
    panel().close();
    EXPECT_FALSE(widget<Gtk::Window>("IDD_Motion_DIALOG")->get_visible());
    sim().clearLog();
    pump(300);
    // The log was cleared after closing, so a DI read here would mean the poll kept running.
    EXPECT_TRUE(calls("KDX_MC_GetAxisDI").empty()) << "no poll while closed";

    ImageLoads loads;
    click("IDC_DAQ_Motor");
    ASSERT_TRUE(panel().isOpen());
    // Reopening returns to axis X but keeps the typed entries, the LED images and LedState, here
    // Ready and NOT.
    EXPECT_EQ(panel().AxisNo, 0);
    EXPECT_EQ(widget<Gtk::ComboBoxText>("IDC_Motion_AxisNo")->get_active_text(), "X");
    EXPECT_EQ(text("IDC_Motion_Pos"), "777");
    EXPECT_EQ(text("IDC_Motion_H_Dec"), "0x20");
    EXPECT_EQ(text("IDC_Motion_Vel"), "51200");
    EXPECT_EQ(ledFile("IDC_Motion_Led_Ready"), "icon/ledon_.png");
    EXPECT_EQ(ledFile("IDC_Motion_Led_NOT"), "icon/ledon_.png");
    EXPECT_EQ(panel().LedState, (DiLedStates{1, 0, 0, 1, 0}));
    waitForPoll();
    EXPECT_EQ(lastCall("KDX_MC_GetAxisDI"), "KDX_MC_GetAxisDI(1, 0)");
    // The first poll after reopening reads the same word, so no image is loaded.
    EXPECT_TRUE(loads.counts().empty()) << "axis X still reads 0x0021, as the kept LEDs show";

    click("IDC_DAQ_Motor");
    // Two, because the log was cleared after the close and each Motor click starts the task.
    EXPECT_EQ(calls("KDX_StartDeviceOpTask").size(), 2u) << "opening an open panel starts the network again";
    sim().clearLog();
    pump(450);
    // At one poll per 100 ms, 450 ms gives at most five reads; a second poll timer would give
    // about twice that.
    EXPECT_LE(calls("KDX_MC_GetAxisDI").size(), 5u) << "and still polls once per 100 ms";
}

// In-process only: the refused start is an injected failure.
TEST_F(MotionDialogTest, FailedNetworkStartShowsMotorAndLeavesThePanelClosed)
{
    selectSlave(0, kProductQX3110);
    // The start is made to fail once. The panel must then stay closed with a Motor box, and no
    // poll may begin.
    sim().failNext("KDX_StartDeviceOpTask", 1, 9);
    MessageBoxRecorder boxes;
    click("IDC_DAQ_Motor");
    ASSERT_TRUE(boxes.waitFor(1));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Motor: Not all slaves are in state OPERATIONAL"});
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
    EXPECT_FALSE(panel().isOpen());
    EXPECT_FALSE(widget<Gtk::Window>("IDD_Motion_DIALOG")->get_visible());
    pump(300);
    EXPECT_TRUE(calls("KDX_MC_GetAxisActualPos").empty()) << "no poll started";
}

TEST_F(MotionDialogTest, AbsoluteMoveArrivesOnThePoll)
{
    // Virtual time lets each loop tick move the network exactly 150 ms.
    sim().useVirtualTime(true);
    open(0, kProductQX3110);
    MessageBoxRecorder boxes;
    click("IDC_Motion_ServoOn");
    type("IDC_Motion_Pos", "51200");
    type("IDC_Motion_Vel", "51200");
    click("IDC_Motion_MoveAbs");
    ASSERT_EQ(calls("KDX_MC_AxisMoveAbs"), std::vector<std::string>{"KDX_MC_AxisMoveAbs(0, 0, 51200, 512000, 512000, 51200) = 0"});

    std::vector<long> positions;
    bool sawMotion = false;
    // The loop is capped at 20 ticks, 3 s of network time, and stops at the first StandStill.
    for (int tick = 0; tick < 20; ++tick) {
        sim().advance(150);
        waitForPoll();
        positions.push_back(std::stol(text("IDC_Motion_ActPos")));
        if (text("IDC_Motion_Status") == "StandStill") break;
        // The cruise has to be seen at once as discrete motion at the set velocity with the Busy
        // LED on.
        if (text("IDC_Motion_Status") == "DiscMotion" && text("IDC_Motion_ActVel") == "51200" &&
            ledFile("IDC_Motion_Led_Busy") == "icon/ledon_.png")
            sawMotion = true;
    }
    EXPECT_TRUE(sawMotion) << "cruising at the set velocity, busy";
    // 1100 ms of motion at one look per 150 ms gives at least 7 readings.
    ASSERT_GE(positions.size(), 7u) << "1.1 s of motion, seen every 150 ms";
    // Positions never go back, and the last reading is the target 51200.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.front(), 0);
    EXPECT_EQ(positions.back(), 51200);
    EXPECT_EQ(text("IDC_Motion_Status"), "StandStill");
    EXPECT_EQ(text("IDC_Motion_ActVel"), "0");
    EXPECT_EQ(ledFile("IDC_Motion_Led_Busy"), "icon/ledoff_.png");
    // Ready stays lit after arriving, since the drive is still on.
    EXPECT_EQ(ledFile("IDC_Motion_Led_Ready"), "icon/ledon_.png");
    EXPECT_TRUE(boxes.messages().empty());
}

// Jogging onto the positive limit switch stops the axis in ErrorStop with its LEDs lit; after
// the error is cleared it jogs off the switch again.
TEST_F(MotionDialogTest, JogOntoTheLimitSwitchLightsItsLedsUntilTheAxisLeavesIt)
{
    onEachModuleBetweenLimits([&](uint32_t position, MessageBoxRecorder& boxes) {
        emit("IDC_Motion_JogP", "pressed");
        ASSERT_TRUE(runNetworkUntil([&] { return text("IDC_Motion_Status") == "ErrorStop"; }, 3000))
            << "the axis did not stop on the switch: " << text("IDC_Motion_Status") << " at "
            << text("IDC_Motion_ActPos");
        // The positive limit sits at 25000, so the axis must stand on or beyond it.
        EXPECT_GE(std::stol(text("IDC_Motion_ActPos")), 25000);
        EXPECT_EQ(text("IDC_Motion_ActVel"), "0");
        // In DiLedStates order, Error and POT are lit, while Ready and Busy are off.
        EXPECT_EQ(panel().LedState, (DiLedStates{0, 0, 1, 0, 1})) << "error and positive limit";
        EXPECT_EQ(ledFile("IDC_Motion_Led_POT"), "icon/ledon_.png");
        EXPECT_EQ(ledFile("IDC_Motion_Led_Error"), "icon/ledon_.png");
        emit("IDC_Motion_JogP", "released");
        // Releasing the jog sends a stop, which the axis refuses in ErrorStop; this is the one box
        // each module shows.
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Motor: KDXM_ERR_QX3X_AXIS_ERROR"}) << "no stop in ErrorStop";

        click("IDC_Motion_ClrErr");
        // The reset is sent to the module's own position, axis 0.
        EXPECT_EQ(calls("KDX_MC_ResetAxisError").back(), "KDX_MC_ResetAxisError(" + std::to_string(position) + ", 0) = 0");
        emit("IDC_Motion_JogN", "pressed");
        // Jogging negative takes the axis back below 25000, which turns the POT LED off.
        ASSERT_TRUE(runNetworkUntil([&] { return ledFile("IDC_Motion_Led_POT") == "icon/ledoff_.png"; }, 3000))
            << "the axis did not leave the switch: " << text("IDC_Motion_Status");
        // While the jog is still held, the axis is in continuous motion with Busy on and the error
        // cleared.
        EXPECT_EQ(text("IDC_Motion_Status"), "ContMotion");
        EXPECT_EQ(ledFile("IDC_Motion_Led_Error"), "icon/ledoff_.png");
        EXPECT_EQ(ledFile("IDC_Motion_Led_Busy"), "icon/ledon_.png");
        emit("IDC_Motion_JogN", "released");
        EXPECT_EQ(boxes.messages().size(), 1u);
    });
}

// Homing on the negative limit switch (method 17, the panel's default) from where a move left
// the axis: it passes through Homing and stands still where the counter's new zero is.
TEST_F(MotionDialogTest, HomingOnTheLimitSwitchEndsStandingAtZero)
{
    onEachModuleBetweenLimits([&](uint32_t position, MessageBoxRecorder& boxes) {
        // The target 20000 lies between the limits at -5000 and 25000, so the move can arrive
        // without touching a switch.
        type("IDC_Motion_Pos", "20000");
        click("IDC_Motion_MoveAbs");
        ASSERT_TRUE(runNetworkUntil(
            [&] { return text("IDC_Motion_Status") == "StandStill" && text("IDC_Motion_ActPos") == "20000"; }, 3000))
            << "the move did not arrive: " << text("IDC_Motion_Status") << " at " << text("IDC_Motion_ActPos");

        click("IDC_Motion_Home");
        // The call uses method 17 with the default speeds, on the module's position and axis 0.
        EXPECT_EQ(lastCall("KDX_MC_AxisHomeStart"), "KDX_MC_AxisHomeStart(" + std::to_string(position) +
                                                        ", 0, 17, 51200, 5120, 512000, 512000, 0, 0, 0)");
        bool sawHoming = false;
        ASSERT_TRUE(runNetworkUntil(
            [&] {
                // Homing may pass quickly, so it is latched on any poll that shows it.
                sawHoming = sawHoming || text("IDC_Motion_Status") == "Homing";
                // Homing ends when the axis stands still with the counter reading 0 at the switch.
                return text("IDC_Motion_Status") == "StandStill" && text("IDC_Motion_ActPos") == "0";
            },
            5000))
            << "homing did not end: " << text("IDC_Motion_Status") << " at " << text("IDC_Motion_ActPos");
        EXPECT_TRUE(sawHoming);
        EXPECT_EQ(text("IDC_Motion_ActVel"), "0");
        EXPECT_EQ(ledFile("IDC_Motion_Led_Busy"), "icon/ledoff_.png");
        EXPECT_TRUE(boxes.messages().empty());
    });
}

} // namespace
