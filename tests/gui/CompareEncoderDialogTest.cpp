// The compare module's panel against a virtual QX-3257, on virtual time in-process and on its
// own running time over the wire: what it shows, which calls reach the network, and how it
// closes together with the compare array window.
#include "CEncoder57Dlg.h"
#include "GuiTest.h"
#include "StSlaveIdentify.h"

namespace {

// The QX-3257 of the built-in network; its channel n counts 1000 × (n + 1) counts per
// second with an index pulse every 4000 counts, and its latch input rises every 3 s and
// falls 1 s later.
constexpr uint32_t kPosition = 4;

class CompareEncoderDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        sim().useVirtualTime(true);
        selectSlave(kPosition, kProductQX3257);
    }

    CEncoder57Dlg& panel() { return static_cast<CEncoder57Dlg&>(main().dialog(DialogId::Encoder57)); }
    Gtk::Window& panelWindow() { return *widget<Gtk::Window>("IDD_ENC57_DIALOG"); }
    Gtk::ComboBoxText& channels() { return *widget<Gtk::ComboBoxText>("IDC_ENC57_NO"); }
    Gtk::ComboBoxText& directions() { return *widget<Gtk::ComboBoxText>("IDC_ENC57_DIR"); }
    std::string text(const char* id) { return widget<Gtk::Entry>(id)->get_text(); }
    void type(const char* id, const std::string& text) { widget<Gtk::Entry>(id)->set_text(text); }

    // The calls of the log other than the main window's link watch, in order.
    std::vector<std::string> panelCalls()
    {
        std::vector<std::string> lines;
        for (const std::string& line : sim().callLog())
            if (line.rfind("KDX_GetMasterState", 0) != 0) lines.push_back(line);
        return lines;
    }

    // Clears the log and lets the panel poll at least once more.
    void awaitPoll()
    {
        sim().clearLog();
        ASSERT_TRUE(pumpUntil([&] { return !calls("KDX_MC_GetEncNextComparePos").empty(); }));
    }

    // Clicks a button and returns the calls it made.
    std::vector<std::string> callsOfClick(const char* button)
    {
        sim().clearLog();
        click(button);
        return panelCalls();
    }
};

TEST_F(CompareEncoderDialogTest, OpeningClearsTheEquidistantSettingsEnablesBothExternalLatchesAndShowsChannelZero)
{
    type("IDC_ENC57_FIRST_POS", "123");
    type("IDC_ENC57_INTERVAL", "45");
    type("IDC_ENC57_ARRAY_RANGE", "17");
    directions().set_active(1);
    channels().set_active(1);

    click("IDC_DAQ_Encoder");
    ASSERT_EQ(panel().runing, 1);
    EXPECT_TRUE(panelWindow().get_visible());
    EXPECT_EQ(panelWindow().get_transient_for(), main().mainDialog());
    EXPECT_EQ(panelCalls(), (std::vector<std::string>{"KDX_StartDeviceOpTask(1, 20, 20) = 0",
                                                       "KDX_MC_EnableEncExLatch(4, 0, 1) = 0",
                                                       "KDX_MC_EnableEncExLatch(4, 1, 1) = 0"}));
    EXPECT_EQ(text("IDC_ENC57_FIRST_POS"), "0");
    EXPECT_EQ(text("IDC_ENC57_INTERVAL"), "0");
    EXPECT_EQ(directions().get_active_row_number(), 0);
    EXPECT_EQ(text("IDC_ENC57_ARRAY_RANGE"), "17") << "the end index keeps its text";
    EXPECT_EQ(channels().get_active_row_number(), 0);
    EXPECT_EQ(panel().EncNo, 0);
    awaitPoll();
    EXPECT_EQ(calls("KDX_MC_GetEncCount"), std::vector<std::string>{"KDX_MC_GetEncCount(4, 0) = 0"});
}

// In-process only: the refused start is an injected failure.
TEST_F(CompareEncoderDialogTest, FailedStartIsReportedClearsTheSettingsAndKeepsTheChannel)
{
    type("IDC_ENC57_FIRST_POS", "123");
    type("IDC_ENC57_INTERVAL", "45");
    directions().set_active(1);
    channels().set_active(1);
    sim().failNext("KDX_StartDeviceOpTask", 1, 9);
    MessageBoxRecorder boxes;
    Gtk::Window* parent = nullptr;
    boxes.whileShown([&] { parent = widget<Gtk::Window>("IDD_Message_DIALOG")->get_transient_for(); });

    click("IDC_DAQ_Encoder");
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Encoder: Not all slaves are in state OPERATIONAL"});
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
    EXPECT_EQ(parent, &panelWindow());
    EXPECT_EQ(panel().runing, 0);
    EXPECT_FALSE(panelWindow().get_visible());
    EXPECT_EQ(text("IDC_ENC57_FIRST_POS"), "0");
    EXPECT_EQ(text("IDC_ENC57_INTERVAL"), "0");
    EXPECT_EQ(directions().get_active_row_number(), 0);
    EXPECT_EQ(channels().get_active_row_number(), 1) << "the channel returns to 0 only on success";
    pump(250);
    EXPECT_EQ(panelCalls(), std::vector<std::string>{"KDX_StartDeviceOpTask(1, 20, 20) = 9"})
        << "nothing else, no poll";
}

// In-process only: the counts are checked to the count at instants of virtual time.
TEST_F(CompareEncoderDialogTest, PollReadsInOrderAndShowsEveryValue)
{
    click("IDC_DAQ_Encoder");
    type("IDC_ENC57_FIRST_POS", "500");
    type("IDC_ENC57_INTERVAL", "0x10");
    click("IDC_ENC57_EQUID");
    sim().advance(7500);
    awaitPoll();
    std::vector<std::string> tick = panelCalls();
    tick.resize(4);
    EXPECT_EQ(tick, (std::vector<std::string>{
                        "KDX_MC_GetEncCount(4, 0) = 0", "KDX_MC_GetEncLatchCount(4, 0) = 0",
                        "KDX_MC_GetEncExLatchCount(4, 0) = 0", "KDX_MC_GetEncNextComparePos(4, 0) = 0"}));
    EXPECT_EQ(text("IDC_ENC57_ACT_CNT"), "7500");
    EXPECT_EQ(text("IDC_ENC57_LAT_CNT"), "4000") << "the index pulse at 4000";
    EXPECT_EQ(text("IDC_ENC57_EXT_LAT_CNT_R"), "6000") << "the input rose at 6 s";
    EXPECT_EQ(text("IDC_ENC57_EXT_LAT_CNT_F"), "7000") << "and fell at 7 s";
    EXPECT_EQ(text("IDC_ENC57_NXT_CMP_POS"), "7508") << "500 + 16 k, the first beyond the count";
}

// In-process only: the counts are checked to the count at instants of virtual time.
TEST_F(CompareEncoderDialogTest, ResetSendsTheLatchResetThenTheCountResetAndKeepsTheExternalLatches)
{
    click("IDC_DAQ_Encoder");
    channels().set_active(1);
    sim().advance(4500);
    awaitPoll();
    ASSERT_EQ(text("IDC_ENC57_ACT_CNT"), "9000");
    ASSERT_EQ(text("IDC_ENC57_EXT_LAT_CNT_R"), "6000");

    EXPECT_EQ(callsOfClick("IDC_ENC57_RESET"), (std::vector<std::string>{"KDX_MC_ResetEncLatchCount(4, 1) = 0",
                                                                         "KDX_MC_ResetEncCount(4, 1) = 0"}));
    awaitPoll();
    EXPECT_EQ(text("IDC_ENC57_ACT_CNT"), "0");
    EXPECT_EQ(text("IDC_ENC57_LAT_CNT"), "0");
    EXPECT_EQ(text("IDC_ENC57_EXT_LAT_CNT_R"), "6000");
    EXPECT_EQ(text("IDC_ENC57_EXT_LAT_CNT_F"), "8000");
}

// In-process only: the counts are checked to the count at instants of virtual time.
TEST_F(CompareEncoderDialogTest, SwitchingTheChannelReadsOnlyThatChannel)
{
    click("IDC_DAQ_Encoder");
    sim().advance(1000);
    channels().set_active(1);
    EXPECT_EQ(panel().EncNo, 1);
    sim().clearLog();
    ASSERT_TRUE(pumpUntil([&] { return calls("KDX_MC_GetEncNextComparePos").size() >= 2; }));
    for (const std::string& line : panelCalls()) EXPECT_NE(line.find("(4, 1)"), std::string::npos) << line;
    EXPECT_EQ(text("IDC_ENC57_ACT_CNT"), "2000");
}

// The external latch and the equidistant compare follow the module's own count; the waits are
// conditions on its running time.
TEST_F(CompareEncoderDialogTest, ExternalLatchesAndTheNextComparePositionFollowTheCount)
{
    click("IDC_DAQ_Encoder");
    type("IDC_ENC57_FIRST_POS", "2000");
    type("IDC_ENC57_INTERVAL", "0x10");
    click("IDC_ENC57_EQUID");
    ASSERT_TRUE(runNetworkUntil(
        [&] {
            const std::string fell = text("IDC_ENC57_EXT_LAT_CNT_F");
            return !fell.empty() && fell != "0";
        },
        6000))
        << "the latch input never fell";
    EXPECT_EQ(text("IDC_ENC57_EXT_LAT_CNT_R"), "3000") << "the input rose at 3 s";
    EXPECT_EQ(text("IDC_ENC57_EXT_LAT_CNT_F"), "4000") << "and fell at 4 s";

    // The position is read after the count, so it lies beyond that count, and within one
    // interval of the count that the next poll reads.
    const long count = std::stol(text("IDC_ENC57_ACT_CNT"));
    const long next = std::stol(text("IDC_ENC57_NXT_CMP_POS"));
    awaitPoll();
    const long countAfter = std::stol(text("IDC_ENC57_ACT_CNT"));
    EXPECT_EQ((next - 2000) % 16, 0) << next;
    EXPECT_GT(next, count);
    EXPECT_LE(next, countAfter + 16) << "the compare kept up with the count";
}

TEST_F(CompareEncoderDialogTest, EquidistantCompareTakesItsTextsAsIntegersAtTheArgumentsWidth)
{
    const struct {
        const char* first;
        const char* interval;
        int direction;
        const char* call;
    } cases[] = {
        {"0", "-100", 0, "KDX_MC_EnableEncEquidCompare(4, 0, 0, 0, -100) = 0"},
        {"1000", "0x10", 1, "KDX_MC_EnableEncEquidCompare(4, 0, 1, 1000, 16) = 0"},
        {"abc", "", 0, "KDX_MC_EnableEncEquidCompare(4, 0, 0, 0, 0) = 0"},
        {"4294967295", "-0x10", 1, "KDX_MC_EnableEncEquidCompare(4, 0, 1, -1, -16) = 0"},
        {" 12 ", "0X10", 0, "KDX_MC_EnableEncEquidCompare(4, 0, 0, 12, 0) = 0"},
    };
    click("IDC_DAQ_Encoder");
    for (const auto& c : cases) {
        type("IDC_ENC57_FIRST_POS", c.first);
        type("IDC_ENC57_INTERVAL", c.interval);
        directions().set_active(c.direction);
        EXPECT_EQ(callsOfClick("IDC_ENC57_EQUID"), std::vector<std::string>{c.call});
    }
}

// In-process only: the count stands at 0 when the compare starts, as only virtual time holds it.
TEST_F(CompareEncoderDialogTest, NegativeIntervalShowsTheNextPositionBelow)
{
    click("IDC_DAQ_Encoder");
    type("IDC_ENC57_FIRST_POS", "0");
    type("IDC_ENC57_INTERVAL", "-100");
    click("IDC_ENC57_EQUID");
    awaitPoll();
    EXPECT_EQ(text("IDC_ENC57_NXT_CMP_POS"), "-100") << "0 is where the count stands";
}

TEST_F(CompareEncoderDialogTest, ArrayCompareWritesTheEndIndexThenStartsWhateverTheWriteGave)
{
    const struct {
        int channel;
        const char* endIndex;
        const char* write; // the result depends on the module's dictionary
    } cases[] = {
        {0, "", "KDX_SetSdoObject(4, 0x8001, 11, 2, 0) = "},
        {0, "199", "KDX_SetSdoObject(4, 0x8001, 11, 2, 199) = "},
        {1, "0x20", "KDX_SetSdoObject(4, 0x8011, 11, 2, 32) = "},
        {1, "-1", "KDX_SetSdoObject(4, 0x8011, 11, 2, 4294967295) = "},
    };
    click("IDC_DAQ_Encoder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        channels().set_active(c.channel);
        type("IDC_ENC57_ARRAY_RANGE", c.endIndex);
        const std::vector<std::string> made = callsOfClick("IDC_ENC57_ARRAY");
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[0].rfind(c.write, 0), 0u) << made[0];
        EXPECT_EQ(made[1], "KDX_MC_EnableEncArrayCompare(4, " + std::to_string(c.channel) + ") = 0");
    }
}

TEST_F(CompareEncoderDialogTest, ArraySettingOpensTheArrayWindowForTheSelectedChannel)
{
    click("IDC_DAQ_Encoder");
    channels().set_active(1);
    click("IDC_ENC57_ARRAY_SETTING");
    CEnc57ArrayDlg& array = panel().arrayDialog();
    ASSERT_EQ(array.runing, 1);
    EXPECT_EQ(array.EncNo, 1);
    auto* arrayWindow = widget<Gtk::Window>("IDD_ENC57_ARRAY_SETTING_DIALOG");
    EXPECT_EQ(arrayWindow->get_transient_for(), &panelWindow());
    channels().set_active(0);
    EXPECT_EQ(array.EncNo, 1) << "the array window keeps the channel it was opened for";
}

TEST_F(CompareEncoderDialogTest, ClosingThePanelClosesAnOpenArrayWindow)
{
    click("IDC_DAQ_Encoder");
    click("IDC_ENC57_ARRAY_SETTING");
    ASSERT_EQ(panel().arrayDialog().runing, 1);

    panelWindow().close(); // as the window's close button does
    ASSERT_TRUE(pumpUntil([&] { return panel().runing == 0; }));
    EXPECT_EQ(panel().arrayDialog().runing, 0);
    EXPECT_FALSE(widget<Gtk::Window>("IDD_ENC57_ARRAY_SETTING_DIALOG")->get_visible());
    EXPECT_FALSE(panelWindow().get_visible());
    sim().clearLog();
    pump(250);
    EXPECT_EQ(panelCalls(), std::vector<std::string>{}) << "no poll, and the network stays operational";
}

} // namespace
