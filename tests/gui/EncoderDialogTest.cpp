// The counter module's panel against a virtual QX-3300, on virtual time in-process and on its
// own running time over the wire: what it shows and which calls reach the network.
#include "CEncoderDlg.h"
#include "GuiTest.h"
#include "StSlaveIdentify.h"

namespace {

// The QX-3300 of the built-in network; its channel n counts 1000 × (n + 1) counts per
// second with an index pulse every 4000 counts.
constexpr uint32_t kPosition = 3;

class EncoderDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        sim().useVirtualTime(true);
        selectSlave(kPosition, kProductQX3300);
    }

    CEncoderDlg& panel() { return static_cast<CEncoderDlg&>(main().dialog(DialogId::Encoder)); }
    Gtk::ComboBoxText& channels() { return *widget<Gtk::ComboBoxText>("IDC_ENC_NO"); }
    std::string text(const char* id) { return widget<Gtk::Entry>(id)->get_text(); }

    // The encoder calls of the log, in order.
    std::vector<std::string> channelCalls()
    {
        std::vector<std::string> lines;
        for (const std::string& line : sim().callLog())
            if (line.rfind("KDX_MC_", 0) == 0) lines.push_back(line);
        return lines;
    }

    // Clears the log and lets the panel poll at least once more.
    void awaitPoll()
    {
        sim().clearLog();
        ASSERT_TRUE(pumpUntil([&] { return !calls("KDX_MC_GetEncLatchCount").empty(); }));
    }
};

TEST_F(EncoderDialogTest, OpeningStartsTheNetworkEnablesEveryLatchAndShowsChannelZero)
{
    click("IDC_DAQ_Encoder");
    ASSERT_EQ(panel().runing, 1);
    EXPECT_TRUE(widget<Gtk::Window>("IDD_ENC_DIALOG")->get_visible());
    EXPECT_EQ(widget<Gtk::Window>("IDD_ENC_DIALOG")->get_transient_for(), main().mainDialog());
    EXPECT_EQ(calls("KDX_StartDeviceOpTask"), std::vector<std::string>{"KDX_StartDeviceOpTask(1, 20, 20) = 0"});
    EXPECT_EQ(channelCalls(), (std::vector<std::string>{"KDX_MC_EnableEncLatch(3, 0, 1) = 0",
                                                         "KDX_MC_EnableEncLatch(3, 1, 1) = 0",
                                                         "KDX_MC_EnableEncLatch(3, 2, 1) = 0"}));
    EXPECT_EQ(channels().get_active_row_number(), 0);

    channels().set_active(2);
    awaitPoll();
    panel().onClose();
    EXPECT_TRUE(calls("KDX_StopDeviceOpTask").empty()) << "closing leaves the network operational";
    sim().clearLog();
    pump(250);
    EXPECT_TRUE(channelCalls().empty()) << "a closed panel does not poll";

    click("IDC_DAQ_Encoder");
    EXPECT_EQ(channels().get_active_row_number(), 0) << "every opening starts on channel 0";
    EXPECT_EQ(panel().EncNo, 0);
    EXPECT_EQ(calls("KDX_MC_EnableEncLatch").size(), 3u) << "and enables the latches again";
    awaitPoll();
    EXPECT_EQ(calls("KDX_MC_GetEncCount"), std::vector<std::string>{"KDX_MC_GetEncCount(3, 0) = 0"});
}

// In-process only: the counts are checked to the count at instants of virtual time.
TEST_F(EncoderDialogTest, PollShowsCountLatchIndexAndLatchedCountOfTheChannel)
{
    click("IDC_DAQ_Encoder");
    sim().advance(9000);
    awaitPoll();
    EXPECT_EQ(channelCalls(),
              (std::vector<std::string>{"KDX_MC_GetEncCount(3, 0) = 0", "KDX_MC_GetEncLatchCount(3, 0) = 0"}));
    EXPECT_EQ(text("IDC_ENC_ACT_CNT"), "9000");
    EXPECT_EQ(text("IDC_ENC_LAT_IDX"), "2");
    EXPECT_EQ(text("IDC_ENC_LAT_CNT"), "8000");

    sim().advance(253 * 4000); // 255 index pulses in all
    awaitPoll();
    EXPECT_EQ(text("IDC_ENC_LAT_IDX"), "-1") << "the latch index is a signed byte";
    EXPECT_EQ(text("IDC_ENC_LAT_CNT"), "1020000");
    EXPECT_EQ(text("IDC_ENC_ACT_CNT"), "1021000");
}

// In-process only: the counts are checked to the count at instants of virtual time.
TEST_F(EncoderDialogTest, ResetSendsTheLatchResetBeforeTheCountResetForTheSelectedChannel)
{
    click("IDC_DAQ_Encoder");
    channels().set_active(1);
    sim().advance(5000);
    awaitPoll();
    ASSERT_EQ(text("IDC_ENC_ACT_CNT"), "10000");
    ASSERT_EQ(text("IDC_ENC_LAT_IDX"), "2");

    sim().clearLog();
    click("IDC_ENC_RESET");
    EXPECT_EQ(channelCalls(), (std::vector<std::string>{"KDX_MC_ResetEncLatchCount(3, 1) = 0",
                                                         "KDX_MC_ResetEncCount(3, 1) = 0"}));
    awaitPoll();
    EXPECT_EQ(text("IDC_ENC_ACT_CNT"), "0");
    EXPECT_EQ(text("IDC_ENC_LAT_IDX"), "0");
    EXPECT_EQ(text("IDC_ENC_LAT_CNT"), "0");
}

// In-process only: the counts are checked to the count at instants of virtual time.
TEST_F(EncoderDialogTest, SwitchingTheChannelReadsOnlyThatChannelFromTheNextPoll)
{
    click("IDC_DAQ_Encoder");
    sim().advance(1000);
    awaitPoll();
    ASSERT_EQ(text("IDC_ENC_ACT_CNT"), "1000");

    channels().set_active(2);
    EXPECT_EQ(panel().EncNo, 2);
    sim().clearLog();
    ASSERT_TRUE(pumpUntil([&] { return calls("KDX_MC_GetEncLatchCount").size() >= 2; }));
    for (const std::string& line : channelCalls()) EXPECT_NE(line.find("(3, 2)"), std::string::npos) << line;
    EXPECT_EQ(text("IDC_ENC_ACT_CNT"), "3000");
}

// Index pulses latch the count where they pass, and a reset starts the channel afresh; the
// waits are conditions on the module's own running time.
TEST_F(EncoderDialogTest, IndexPulsesLatchTheirCountAndResetStartsTheChannelAgain)
{
    click("IDC_DAQ_Encoder");
    channels().set_active(1); // 2000 counts per second: an index pulse every 2 s
    sim().clearLog();
    ASSERT_TRUE(runNetworkUntil([&] { return text("IDC_ENC_LAT_IDX") == "1"; }, 5000)) << "no index pulse";
    EXPECT_EQ(text("IDC_ENC_LAT_CNT"), "4000");
    const long before = std::stol(text("IDC_ENC_ACT_CNT"));

    click("IDC_ENC_RESET");
    ASSERT_TRUE(runNetworkUntil([&] { return std::stol(text("IDC_ENC_ACT_CNT")) < before; }, 1000))
        << "the count did not start again";
    // The next pulse is 2 s of travel after the first, well after this poll.
    EXPECT_EQ(text("IDC_ENC_LAT_IDX"), "0");
    EXPECT_EQ(text("IDC_ENC_LAT_CNT"), "0");
    for (const std::string& line : channelCalls()) EXPECT_NE(line.find("(3, 1)"), std::string::npos) << line;
}

// In-process only: the failed read is an injected failure.
TEST_F(EncoderDialogTest, FailedReadLeavesTheFieldAsItWas)
{
    click("IDC_DAQ_Encoder");
    sim().advance(1000);
    awaitPoll();
    sim().failNext("KDX_MC_GetEncCount", 3, -11);
    sim().advance(1000);
    awaitPoll();
    EXPECT_EQ(calls("KDX_MC_GetEncCount")[0], "KDX_MC_GetEncCount(3, 0) = -11");
    EXPECT_EQ(text("IDC_ENC_ACT_CNT"), "1000");
    ASSERT_TRUE(pumpUntil([&] { return text("IDC_ENC_ACT_CNT") == "2000"; }));
}

// In-process only: the refused starts are injected failures.
TEST_F(EncoderDialogTest, FailedNetworkStartIsReportedAndLeavesThePanelClosed)
{
    const struct {
        int result;
        const char* message;
    } cases[] = {
        {9, "Encoder: Not all slaves are in state OPERATIONAL"},
        {1234, "Encoder: Unknown error code 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        sim().clearLog();
        sim().failNext("KDX_StartDeviceOpTask", 1, c.result);
        MessageBoxRecorder boxes;
        Gtk::Window* parent = nullptr;
        boxes.whileShown([&] { parent = widget<Gtk::Window>("IDD_Message_DIALOG")->get_transient_for(); });
        click("IDC_DAQ_Encoder");
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(parent, widget<Gtk::Window>("IDD_ENC_DIALOG"));
        EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
        EXPECT_EQ(boxes.messages()[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(panel().runing, 0);
        EXPECT_FALSE(widget<Gtk::Window>("IDD_ENC_DIALOG")->get_visible());
        pump(250);
        EXPECT_TRUE(channelCalls().empty()) << "no latch enabled, no poll";
    }
}

} // namespace
