// A slave unplugged while any window is open: the window closes (a running value dialog is
// cancelled), "Connect slaves changed" is shown, and the connect dialog opens with a scan.
#include "CEncoder57Dlg.h"
#include "CsdoSetDlg.h"
#include "GuiTest.h"
#include "StSlaveIdentify.h"

#include <functional>

namespace {

// kFiveModels is kSixModels without the last slave, QX-3148. Every test here first runs on the
// six-slave network. It then simulates the unplug by loading the five-slave one, and the link
// watch reacts to that change.
const char* const kSixModels = R"xml(<SimNetwork><Adapter name="A"/><Adapter name="Virtual EtherCAT segment">
  <Slave model="QX-3110"/><Slave model="QX-3140"/><Slave model="QX-3145"/>
  <Slave model="QX-3300"/><Slave model="QX-3257"/><Slave model="QX-3148"/></Adapter></SimNetwork>)xml";
const char* const kFiveModels = R"xml(<SimNetwork><Adapter name="A"/><Adapter name="Virtual EtherCAT segment">
  <Slave model="QX-3110"/><Slave model="QX-3140"/><Slave model="QX-3145"/>
  <Slave model="QX-3300"/><Slave model="QX-3257"/></Adapter></SimNetwork>)xml";

// Each test starts on the six-slave network with virtual time switched on. boxes_ is a fixture
// member, so it records every message box from construction to teardown, including boxes a window
// shows while opening.
class HotUnplugTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        sim().useVirtualTime(true);
        ASSERT_TRUE(sim().loadNetwork(kSixModels));
    }

    // Closes the connect dialog that the link watch opens, once it does.
    static std::unique_ptr<ModalAction> leaveConnectWhenItOpens()
    {
        // A ModalAction waits for the modal window with this title. Answering with
        // RESPONSE_DELETE_EVENT closes the connect dialog as closing its window would, so the test
        // goes on without connecting.
        return std::make_unique<ModalAction>("Connect to Device", [](Gtk::Window& window) {
            static_cast<Gtk::Dialog&>(window).response(Gtk::RESPONSE_DELETE_EVENT);
        });
    }

    // Unplugs the last slave and waits for the connect dialog that the link watch opens.
    void unplugAndExpectConnect()
    {
        // The action exists before the network changes, so the connect dialog is answered whenever
        // the link watch opens it.
        const auto connect = leaveConnectWhenItOpens();
        sim().loadNetwork(kFiveModels);
        // The unplug only counts as handled once the connect dialog has opened and been answered
        // within the wait.
        ASSERT_TRUE(pumpUntil([&] { return connect->done(); }, 5000)) << "the connect dialog did not open";
    }

    // Only the latest box is checked, because windows may show their own messages before the
    // unplug. texts() gives each box as "title: text".
    void expectTheMessage()
    {
        ASSERT_FALSE(boxes_.messages().empty());
        EXPECT_EQ(boxes_.texts().back(), "Connect: Connect slaves changed");
    }

    MessageBoxRecorder boxes_;
};

// The encoder and compare-encoder cases share one button. The selected product decides that
// QX-3300 opens the Encoder panel and QX-3257 opens Encoder57.
TEST_F(HotUnplugTest, EachNonModalWindowCloses)
{
    const struct {
        const char* window;
        uint32_t product;
        const char* button;
        DialogId id;
    } windows[] = {
        {"SDO list", kProductQX3110, "IDC_DAQ_SdoList", DialogId::SdoList},
        {"parameters", kProductQX3145, "IDC_DAQ_Param", DialogId::Param},
        {"motion", kProductQX3140, "IDC_DAQ_Motor", DialogId::Motion},
        {"encoder", kProductQX3300, "IDC_DAQ_Encoder", DialogId::Encoder},
        {"compare encoder", kProductQX3257, "IDC_DAQ_Encoder", DialogId::Encoder57},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // The previous case left the five-slave network loaded, so each case plugs the sixth slave
        // back in first.
        sim().loadNetwork(kSixModels);
        // The position passed is the row StSlaveIdentify gives for the product, the same lookup
        // MainWindowTest uses.
        selectSlave(static_cast<uint32_t>(StSlaveIdentify().rowOf(w.product)), w.product);
        click(w.button);
        ASSERT_TRUE(pumpUntil([&] { return main().dialog(w.id).isOpen(); }));
        unplugAndExpectConnect();
        EXPECT_FALSE(main().dialog(w.id).isOpen());
        expectTheMessage();
    }
}

// With the device operation task exchanging process data and an axis jogging, a module that
// goes away ends it all the same way: the panel closes, the message shows, the polls stop.
TEST_F(HotUnplugTest, ModuleGoneWhileAnAxisJogsClosesTheMotionPanel)
{
    selectSlave(2, kProductQX3145);
    click("IDC_DAQ_Motor");
    ASSERT_TRUE(main().dialog(DialogId::Motion).isOpen());
    click("IDC_Motion_ServoOn");
    // Only "pressed" is emitted, because a full click would also send "released", and the release
    // stops the jog.
    g_signal_emit_by_name(widget<Gtk::Button>("IDC_Motion_JogP")->gobj(), "pressed");
    ASSERT_TRUE(runNetworkUntil([] { return widget<Gtk::Entry>("IDC_Motion_ActVel")->get_text() == "51200"; }, 3000))
        << "the axis did not reach its jog velocity";
    // The single MoveVel call shows the jog went out once, to position 2 axis 0 at 51200.
    EXPECT_EQ(calls("KDX_MC_AxisMoveVel"), std::vector<std::string>{"KDX_MC_AxisMoveVel(2, 0, 51200, 512000, 512000) = 0"});

    unplugAndExpectConnect();
    EXPECT_FALSE(main().dialog(DialogId::Motion).isOpen());
    expectTheMessage();
    // Clearing the log after the message leaves only calls made once the panel has closed, so any
    // position read in the next 300 ms would come from a poll that survived the close.
    sim().clearLog();
    pump(300);
    EXPECT_TRUE(calls("KDX_MC_GetAxisActualPos").empty()) << "the closed panel still polls";
}

// The array window belongs to the Encoder57 panel, and both must close on the unplug.
TEST_F(HotUnplugTest, CompareArrayWindowClosesWithItsPanel)
{
    selectSlave(4, kProductQX3257);
    click("IDC_DAQ_Encoder");
    click("IDC_ENC57_ARRAY_SETTING");
    ASSERT_TRUE(pumpUntil([&] { return main()._Encoder57Dlg->arrayDialog().isOpen(); }));
    unplugAndExpectConnect();
    EXPECT_FALSE(main()._Encoder57Dlg->arrayDialog().isOpen());
    EXPECT_FALSE(main().dialog(DialogId::Encoder57).isOpen());
    expectTheMessage();
}

// run() is modal and blocks here. The "Set Value" action fires inside it and unplugs, so run()
// returns only after the unplug handling ended the dialog, with -1 as its response.
TEST_F(HotUnplugTest, RunningValueEntryDialogIsCancelled)
{
    selectSlave(0, kProductQX3110);
    click("IDC_DAQ_SdoList");
    ASSERT_TRUE(pumpUntil([&] { return main().dialog(DialogId::SdoList).isOpen(); }));
    const auto connect = leaveConnectWhenItOpens();
    ModalAction unplug("Set Value", [&](Gtk::Window&) { sim().loadNetwork(kFiveModels); });
    const auto [response, value, width] =
        main()._SdoSetDlg->run(widget<Gtk::Window>("IDD_SDO_DIALOG"), 5, 2, std::vector<std::string>());
    // This proves the unplug happened inside the running dialog rather than after it returned.
    ASSERT_TRUE(unplug.done());
    EXPECT_EQ(response, -1) << "ended as its Cancel button ends it";
    EXPECT_FALSE(main().dialog(DialogId::SdoList).isOpen());
    // The connect dialog opens only after the cancelled run() has returned, so it is waited for
    // here.
    EXPECT_TRUE(pumpUntil([&] { return connect->done(); }));
    expectTheMessage();
}

// This is the same scenario as the SDO value dialog, run on the compare-array panel's value
// dialog. A response of 0 would mean the value was confirmed.
TEST_F(HotUnplugTest, RunningArrayValueDialogIsCancelled)
{
    selectSlave(4, kProductQX3257);
    click("IDC_DAQ_Encoder");
    click("IDC_ENC57_ARRAY_SETTING");
    CEnc57ArrayDlg& arrays = main()._Encoder57Dlg->arrayDialog();
    ASSERT_TRUE(pumpUntil([&] { return arrays.isOpen(); }));
    const auto connect = leaveConnectWhenItOpens();
    ModalAction unplug("Set Value", [&](Gtk::Window&) { sim().loadNetwork(kFiveModels); });
    const auto [response, value, check] =
        arrays.valueDialog().run(widget<Gtk::Window>("IDD_ENC57_ARRAY_SETTING_DIALOG"), 1000, 1);
    ASSERT_TRUE(unplug.done());
    EXPECT_NE(response, 0) << "nothing confirmed, so nothing is written";
    EXPECT_FALSE(arrays.isOpen());
    EXPECT_TRUE(pumpUntil([&] { return connect->done(); }));
    expectTheMessage();
}

// Starts editing a row as a double-click does: the value dialog runs until the row's edit ends.
void activateRow(const char* viewId, const Gtk::TreePath& row)
{
    // The cursor is set first so the row is also the selected one. row_activated emits the signal
    // directly, so the handler, and the value dialog it runs, finish before activateRow returns.
    auto* view = widget<Gtk::TreeView>(viewId);
    view->set_cursor(row);
    view->row_activated(row, *view->get_column(0));
}

// Only top-level rows are searched, comparing column 0 as text. An empty path is returned when no
// row matches, and the SDO case polls on that until the list has been filled.
Gtk::TreePath topRowWithText(const char* storeId, const std::string& text)
{
    auto store = Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(builder->get_object(storeId));
    for (const auto& row : store->children()) {
        Glib::ustring index;
        row.get_value(0, index);
        if (index == text) return store->get_path(row);
    }
    return Gtk::TreePath();
}

// In each case the "Set Value" action types 77 and then unplugs while the dialog runs. The test
// checks that the dialog was hidden when the message appeared and that no SDO write followed.
TEST_F(HotUnplugTest, ValueDialogsAreOffTheScreenBeforeTheMessageAndWriteNothing)
{
    const struct {
        const char* window;
        std::function<void()> openAndEdit;
        const char* dialogId;
        const char* valueEntryId;
    } cases[] = {
        {"SDO list",
         [this] {
             selectSlave(0, kProductQX3110);
             click("IDC_DAQ_SdoList");
             // The SDO list fills after the window opens, so the test waits until the row exists
             // before activating it.
             ASSERT_TRUE(pumpUntil([] { return !topRowWithText("IDC_Sdo_List", "8050").empty(); }));
             const Gtk::TreePath jogVelocity = topRowWithText("IDC_Sdo_List", "8050");
             activateRow("IDC_Sdo_List_VIEW", jogVelocity);
         },
         "IDD_Sdo_SetValue_DIALOG", "IDC_Sdo_S_EDIT_Dec"},
        {"compare array",
         [this] {
             selectSlave(4, kProductQX3257);
             click("IDC_DAQ_Encoder");
             click("IDC_ENC57_ARRAY_SETTING");
             ASSERT_TRUE(pumpUntil([this] { return main()._Encoder57Dlg->arrayDialog().isOpen(); }));
             activateRow("IDC_ENC57_ARRAY_List_VIEW", Gtk::TreePath("0"));
         },
         "IDD_ENC57_ARRAY_PARAM_DIALOG", "IDC_ENC57_ARRAY_POS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        sim().loadNetwork(kSixModels);
        auto* valueDialog = widget<Gtk::Dialog>(c.dialogId);
        // It starts true, so if the message is never shown the visibility check below fails too.
        bool onScreenAtTheMessage = true;
        // The hook runs while the message box is on screen and records the value dialog's
        // visibility at that moment.
        boxes_.whileShown([&] { onScreenAtTheMessage = valueDialog->get_visible(); });
        const auto connect = leaveConnectWhenItOpens();
        ModalAction typeThenUnplug("Set Value", [&](Gtk::Window&) {
            widget<Gtk::Entry>(c.valueEntryId)->set_text("77");
            // The log is cleared after typing, so the write check covers only what happens from
            // the unplug on.
            sim().clearLog();
            sim().loadNetwork(kFiveModels);
        });
        // This blocks while the value dialog runs; the typing and the unplug happen inside it.
        c.openAndEdit();
        ASSERT_TRUE(typeThenUnplug.done());
        ASSERT_TRUE(pumpUntil([&] { return connect->done(); }));
        expectTheMessage();
        EXPECT_FALSE(onScreenAtTheMessage) << "the value dialog is gone before the message shows";
        EXPECT_FALSE(valueDialog->get_visible());
        EXPECT_TRUE(calls("KDX_SetSdoObject").empty()) << "nothing is written";
    }
}

} // namespace
