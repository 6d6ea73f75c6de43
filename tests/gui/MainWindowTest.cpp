/*
 * Tests of the main window's buttons: each needs a selected slave, and Motor and Encoder open only
 * for the models they serve. Connect stops the operation task first when a slave is selected. An
 * unplugged slave closes every panel, then shows "Connect slaves changed" and opens the connect
 * dialog, or closes them silently when that dialog is already open. The file also checks that the
 * link watch polls only with a selection, that a message box shows only its own call's buttons,
 * and where the main window is placed. The AppTest fixture supplies the simulated network, clicks
 * and event pumping. MessageBoxRecorder and ModalAction capture and answer dialogs only while they
 * are alive.
 */
#include "CConnectDlg.h"
#include "CEncoder57Dlg.h"
#include "CEncoderDlg.h"
#include "CMotionDlg.h"
#include "CParamDlg.h"
#include "CSdoDlg.h"
#include "GuiTest.h"
#include "MessageBox.h"
#include "StSlaveIdentify.h"

namespace {

using MainWindowTest = AppTest;

// The two networks differ only in the last slave, so loading kFiveModels after kSixModels unplugs
// the QX-3148.
const char* const kSixModels = R"xml(<SimNetwork>
  <Adapter name="Virtual adapter (no link)"/>
  <Adapter name="Virtual EtherCAT segment">
    <Slave model="QX-3110"/><Slave model="QX-3140"/><Slave model="QX-3145"/>
    <Slave model="QX-3300"/><Slave model="QX-3257"/><Slave model="QX-3148"/>
  </Adapter>
</SimNetwork>)xml";

const char* const kFiveModels = R"xml(<SimNetwork>
  <Adapter name="Virtual adapter (no link)"/>
  <Adapter name="Virtual EtherCAT segment">
    <Slave model="QX-3110"/><Slave model="QX-3140"/><Slave model="QX-3145"/>
    <Slave model="QX-3300"/><Slave model="QX-3257"/>
  </Adapter>
</SimNetwork>)xml";

// The connect dialog is not among these ids, so a test can expect it open while this reports no
// window.
bool anyWindowOpen(CMaindlg& main)
{
    for (DialogId id : {DialogId::Param, DialogId::SdoList, DialogId::Motion, DialogId::Encoder, DialogId::Encoder57})
        if (main.dialog(id).isOpen()) return true;
    return false;
}

// No slave has been selected, so each button must refuse with one error box and open nothing. The
// empty call log then shows that none of the four clicks reached the library.
TEST_F(MainWindowTest, EveryButtonButConnectNeedsASelectedSlave)
{
    for (const char* button : {"IDC_DAQ_Param", "IDC_DAQ_SdoList", "IDC_DAQ_Motor", "IDC_DAQ_Encoder"}) {
        SCOPED_TRACE(button);
        MessageBoxRecorder boxes;
        click(button);
        ASSERT_TRUE(boxes.waitFor(1));
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].title, "Connect");
        EXPECT_EQ(boxes.messages()[0].text, "No EtherCAT Slave Connected");
        EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
        EXPECT_EQ(boxes.messages()[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_FALSE(anyWindowOpen(main()));
    }
    EXPECT_TRUE(sim().callLog().empty()) << "nothing reaches the network without a slave";
}

// The selection is set directly instead of through selectSlave, so the test can also try product
// 1234, which no table row holds. Motor refuses the encoder modules, Encoder refuses the motion
// modules, and both refuse the unknown product.
TEST_F(MainWindowTest, MotorAndEncoderRefuseModelsTheyDoNotServe)
{
    const struct {
        const char* button;
        uint32_t product;
    } cases[] = {{"IDC_DAQ_Motor", kProductQX3300}, {"IDC_DAQ_Motor", kProductQX3257}, {"IDC_DAQ_Encoder", kProductQX3110},
                 {"IDC_DAQ_Encoder", kProductQX3148}, {"IDC_DAQ_Motor", 1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with product " + std::to_string(c.product));
        // Position 0 is a valid selection, as SlaveAtPositionZeroCountsAsSelected shows, so the
        // refusal can only come from the product.
        main().SelSlvNo = 0;
        main().SelSlvProduct = c.product;
        MessageBoxRecorder boxes;
        click(c.button);
        ASSERT_TRUE(boxes.waitFor(1));
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Connect: Selected EtherCAT Slave is not supported"});
        EXPECT_FALSE(anyWindowOpen(main()));
    }
}

// Motor serves all four motion modules. Encoder opens the Encoder panel for QX-3300 and Encoder57
// for QX-3257.
TEST_F(MainWindowTest, ButtonsOpenTheWindowOfTheSelectedModel)
{
    const struct {
        const char* button;
        uint32_t product;
        DialogId opens;
    } cases[] = {
        {"IDC_DAQ_Motor", kProductQX3110, DialogId::Motion},      {"IDC_DAQ_Motor", kProductQX3140, DialogId::Motion},
        {"IDC_DAQ_Motor", kProductQX3145, DialogId::Motion},      {"IDC_DAQ_Motor", kProductQX3148, DialogId::Motion},
        {"IDC_DAQ_Encoder", kProductQX3300, DialogId::Encoder},   {"IDC_DAQ_Encoder", kProductQX3257, DialogId::Encoder57},
        {"IDC_DAQ_SdoList", kProductQX3110, DialogId::SdoList},   {"IDC_DAQ_Param", kProductQX3257, DialogId::Param},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + modelName(c.product));
        const int row = StSlaveIdentify().rowOf(c.product);
        selectSlave(static_cast<uint32_t>(row), c.product);
        MessageBoxRecorder boxes; // whatever the window has to say about its content
        click(c.button);
        // The short pump lets the window appear before it is checked.
        pump(50);
        EXPECT_TRUE(main().dialog(c.opens).isOpen());
        // Each case closes its window, so the next case starts with none open.
        main().dialog(c.opens).close();
        EXPECT_FALSE(anyWindowOpen(main()));
    }
}

TEST_F(MainWindowTest, SlaveAtPositionZeroCountsAsSelected)
{
    selectSlave(0, kProductQX3110);
    MessageBoxRecorder boxes;
    click("IDC_DAQ_Motor");
    pump(50);
    EXPECT_TRUE(main().dialog(DialogId::Motion).isOpen());
    // Other boxes the window shows are allowed; only the no-slave refusal must be absent.
    for (const auto& message : boxes.messages()) EXPECT_NE(message.text, "No EtherCAT Slave Connected");
}

// Each block scopes its own ModalAction and recorder, so the second Connect click is answered by a
// fresh action.
TEST_F(MainWindowTest, ConnectStopsTheOperationTaskOnlyWithASelectedSlave)
{
    {
        ModalAction closeConnect("Connect to Device", [](Gtk::Window& window) {
            static_cast<Gtk::Dialog&>(window).response(Gtk::RESPONSE_DELETE_EVENT);
        });
        MessageBoxRecorder boxes;
        click("IDC_DAQ_Connect");
        ASSERT_TRUE(closeConnect.done());
        // Without a selection, Connect goes straight to the dialog.
        EXPECT_TRUE(calls("KDX_StopDeviceOpTask").empty());
    }
    selectSlave(2, kProductQX3145);
    // The log is cleared after selecting, so index 0 below is the first call made by the Connect
    // click.
    sim().clearLog();
    {
        ModalAction closeConnect("Connect to Device", [](Gtk::Window& window) {
            static_cast<Gtk::Dialog&>(window).response(Gtk::RESPONSE_DELETE_EVENT);
        });
        MessageBoxRecorder boxes;
        click("IDC_DAQ_Connect");
        ASSERT_TRUE(closeConnect.done());
        ASSERT_FALSE(sim().callLog().empty());
        EXPECT_EQ(sim().callLog()[0], "KDX_StopDeviceOpTask(1) = 0") << "stopped before the dialog scans";
    }
}

TEST_F(MainWindowTest, UnpluggedSlaveClosesEveryWindowAndReturnsToConnect)
{
    ASSERT_TRUE(sim().loadNetwork(kSixModels));
    selectSlave(0, kProductQX3110);
    MessageBoxRecorder boxes;
    click("IDC_DAQ_Motor");
    // Changing the product makes the Encoder click open Encoder57 rather than refuse. With SdoList
    // and Param, four panels are open before the unplug.
    main().SelSlvProduct = kProductQX3257; // as if another slave were chosen since
    click("IDC_DAQ_Encoder");
    click("IDC_DAQ_SdoList");
    click("IDC_DAQ_Param");
    pump(50);
    ASSERT_TRUE(main().dialog(DialogId::Motion).isOpen());
    ASSERT_TRUE(main().dialog(DialogId::Encoder57).isOpen());
    // Boxes the panels showed while opening are counted here, so only the unplug's message is
    // compared below.
    const size_t before = boxes.messages().size();

    bool connectOpened = false;
    bool windowsClosedWhenAsked = false;
    // The hook runs while the message is on screen, so it records whether the panels had closed
    // before the message appeared.
    boxes.whileShown([&] { windowsClosedWhenAsked = !anyWindowOpen(main()); });
    ModalAction leaveConnect("Connect to Device", [&](Gtk::Window& window) {
        connectOpened = true;
        static_cast<Gtk::Dialog&>(window).response(Gtk::RESPONSE_DELETE_EVENT);
    });
    sim().clearLog();
    ASSERT_TRUE(sim().loadNetwork(kFiveModels));
    ASSERT_TRUE(pumpUntil([&] { return connectOpened; }, 3000));

    ASSERT_EQ(boxes.messages().size(), before + 1);
    EXPECT_EQ(boxes.messages().back().title, "Connect");
    EXPECT_EQ(boxes.messages().back().text, "Connect slaves changed");
    EXPECT_TRUE(windowsClosedWhenAsked) << "the windows close before the message";
    EXPECT_FALSE(anyWindowOpen(main()));
    // The log was cleared just before the unplug, so exactly one stop of the operation task
    // follows it.
    EXPECT_EQ(calls("KDX_StopDeviceOpTask"), std::vector<std::string>{"KDX_StopDeviceOpTask(1) = 0"});
}

TEST_F(MainWindowTest, UnpluggedSlaveWhileConnectIsOpenClosesWindowsSilently)
{
    ASSERT_TRUE(sim().loadNetwork(kSixModels));
    selectSlave(0, kProductQX3110);
    MessageBoxRecorder boxes;
    click("IDC_DAQ_Motor");
    pump(50);
    ASSERT_TRUE(main().dialog(DialogId::Motion).isOpen());
    const size_t before = boxes.messages().size();

    // The unplug happens while the connect dialog is open. The Motion panel must still close, but
    // no box may appear.
    withConnectDialog([&] {
        // The scan selected the first slave of the six; now one is unplugged.
        ASSERT_EQ(main().SlvResp, 6u);
        ASSERT_TRUE(sim().loadNetwork(kFiveModels));
        EXPECT_TRUE(pumpUntil([&] { return !main().dialog(DialogId::Motion).isOpen(); }, 3000));
        // This gives a late message time to appear before the count is compared.
        pump(100);
    });
    EXPECT_EQ(boxes.messages().size(), before) << "no message while the connect dialog is open";
    EXPECT_FALSE(main().dialog(DialogId::Motion).isOpen());
}

TEST_F(MainWindowTest, LinkWatchIsQuietWithoutSelectionOrChange)
{
    // Nothing is selected yet, so 250 ms of pumping must produce no master-state read.
    pump(250);
    EXPECT_TRUE(calls("KDX_GetMasterState").empty()) << "no library call while no slave is selected";
    selectSlave(0, kProductQX3110);
    MessageBoxRecorder boxes;
    // Two reads show that the watch repeats. No box shows that an unchanged network raises
    // nothing.
    EXPECT_TRUE(pumpUntil([&] { return calls("KDX_GetMasterState").size() >= 2; }, 3000));
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(MainWindowTest, MessageBoxShowsOnlyTheButtonsOfTheCurrentCall)
{
    MessageBoxRecorder boxes;
    // Only the first box's answer is scripted, and the second box is expected to return OK.
    boxes.answerWith({Gtk::RESPONSE_CANCEL});
    EXPECT_EQ(MessageBox(builder).run("Param", "Continue?", iconQuestion, buttonOkCancel, main().mainDialog()),
              Gtk::RESPONSE_CANCEL);
    EXPECT_EQ(MessageBox(builder).run("Param", "Done", iconCheck, buttonOk, main().mainDialog()), Gtk::RESPONSE_OK);
    ASSERT_EQ(boxes.messages().size(), 2u);
    // The second box has just OK, so the first call's Cancel button did not carry over.
    EXPECT_EQ(boxes.messages()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/question.png");
    EXPECT_EQ(boxes.messages()[1].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(boxes.messages()[1].icon, "./icon/checked.png");
}

TEST_F(MainWindowTest, MainWindowIsPlacedAndScaledForTheScreen)
{
    Gtk::Window* window = main().mainDialog();
    ASSERT_TRUE(window->get_visible());
    EXPECT_EQ(window->get_title().empty(), false);
    // The layout file is opened by a relative path, so this fails early when the tests run from
    // another directory.
    ASSERT_TRUE(Glib::file_test("IDD_DAQ_MOTION_.glade", Glib::FILE_TEST_IS_REGULAR));
    int x = 0, y = 0;
    window->get_position(x, y);
    auto screen = Gdk::Screen::get_default();
    ScreenValues values;
    // The expected position comes from the same helpers applied to the whole default screen, so
    // this checks that the window was placed by them.
    get_screen_size({{0, 0, screen->get_width(), screen->get_height()}}, values);
    calResizeGain(values);
    const WindowPosition expected = mainWindowPosition(values);
    EXPECT_EQ(x, expected.x);
    EXPECT_EQ(y, expected.y);
}

} // namespace
