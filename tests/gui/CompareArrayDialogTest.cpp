// The compare array window against a virtual QX-3257 on virtual time: the list and its
// refresh, editing one entry, the .csv files and the EEPROM store, checked on screen, in the
// files and in the calls that reached the virtual network.
#include "CEncoder57Dlg.h"
#include "GuiTest.h"
#include "NumberText.h"
#include "StSlaveIdentify.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cstdio>

namespace {

// The QX-3257 of the built-in network.
constexpr uint32_t kPosition = 4;
// Each channel's compare array has this many entries, shown as rows 0 to 199 and saved as 200 data
// lines.
constexpr int kEntries = 200;

// Each entry has its own object: 0x2000 plus 0x200 per channel plus the entry number. For example,
// channel 1 entry 3 gives 0x2203, and channel 0 entry 199 gives 0x20C7.
uint16_t entryObject(int channel, int entry) { return static_cast<uint16_t>(0x2000 + 0x200 * channel + entry); }

// Gives the index in the form the call log prints it, "0x" and four hex digits, so that 0x2203
// becomes "0x2203".
std::string hex4(uint16_t index) { return "0x" + hexPadded(index, 16, 4); }

// The log line of an entry's read or write, without its result.
std::string entryCall(const char* function, int channel, int entry, int subindex, const std::string& value = "")
{
    // Subindex 1 holds the 4-byte compare position and subindex 2 the 1-byte DO trigger flag, so
    // the size argument follows the subindex.
    const std::string size = subindex == 1 ? "4" : "1";
    // Reads pass no value, so it is left out. For example, ("KDX_SetSdoObject", 1, 3, 1, "16")
    // gives "KDX_SetSdoObject(4, 0x2203, 1, 4, 16)".
    return std::string(function) + "(4, " + hex4(entryObject(channel, entry)) + ", " + std::to_string(subindex) +
           ", " + size + (value.empty() ? "" : ", " + value) + ")";
}

// Every test starts with the QX-3257 at position 4 selected and an empty folder path ready for
// .csv files. The array window is reached through the compare panel.
class CompareArrayDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Virtual time makes timer ticks, waits and sleeps repeat exactly from run to run; the
        // store tests read the recorded sleeps back.
        sim().useVirtualTime(true);
        selectSlave(kPosition, kProductQX3257);
        // The .csv files live in their own folder so that folderFiles() sees only what a save or
        // load left there. g_mkdir_with_parents also succeeds when the folder already exists.
        folder_ = guiWorkingDirectory() + "/arrays";
        g_mkdir_with_parents(folder_.c_str(), 0755);
    }

    CEncoder57Dlg& panel() { return static_cast<CEncoder57Dlg&>(main().dialog(DialogId::Encoder57)); }
    CEnc57ArrayDlg& array() { return panel().arrayDialog(); }
    Gtk::Window& arrayWindow() { return *widget<Gtk::Window>("IDD_ENC57_ARRAY_SETTING_DIALOG"); }
    Gtk::TreeView& view() { return *widget<Gtk::TreeView>("IDC_ENC57_ARRAY_List_VIEW"); }
    Glib::RefPtr<Gtk::TreeStore> store()
    {
        return Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(builder->get_object("IDC_ENC57_ARRAY_List"));
    }

    // Opens the compare panel unless it is open, and from it the array window for a channel,
    // laid out; the log is then cleared.
    void openArray(int channel)
    {
        // Opening the panel resets the channel combo to 0, so the channel is chosen only after the
        // panel is open.
        if (!panel().runing) click("IDC_DAQ_Encoder");
        widget<Gtk::ComboBoxText>("IDC_ENC57_NO")->set_active(channel);
        click("IDC_ENC57_ARRAY_SETTING");
        // The tree view must be laid out before get_visible_range can report which rows are on
        // screen.
        settle();
        // Clearing the log here leaves each test with only the calls made after the window is
        // open.
        sim().clearLog();
    }

    void settle() { settleView(view()); }

    // Replaces the module by one with that fault in the built-in network; it is powered up
    // afresh and waits in INIT for the next scan.
    void giveTheModuleFault(const std::string& fault)
    {
        // An ASSERT in a void helper only returns from the helper, so the calling test goes on
        // after a failed load.
        ASSERT_TRUE(sim().loadNetwork(builtInNetworkWith(kPosition, "fault=\"" + fault + "\""))) << sim().lastError();
    }

    std::string cell(int row, int column)
    {
        Glib::ustring text;
        // A cell is empty until a refresh or an edit has filled it, so an empty string means "not
        // read yet".
        store()->children()[row]->get_value(column, text);
        return text;
    }

    // An entry as the module holds it, read and written past the window.
    std::pair<uint32_t, uint32_t> entry(int channel, int entry)
    {
        // Reads go straight through the library, not through the window. They also land in the
        // call log, so tests call this only where the log no longer matters.
        uint32_t position = 0, flag = 0, abortCode = 0;
        EXPECT_EQ(main().lib().KDX_GetSdoObject(kPosition, entryObject(channel, entry), 1, 4, position, abortCode), 0);
        EXPECT_EQ(main().lib().KDX_GetSdoObject(kPosition, entryObject(channel, entry), 2, 1, flag, abortCode), 0);
        return {position, flag};
    }
    void putEntry(int channel, int entry, uint32_t position, uint32_t flag)
    {
        uint32_t abortCode = 0;
        // Writes both subindices the way the window would, so the window later reads these values
        // back.
        ASSERT_EQ(main().lib().KDX_SetSdoObject(kPosition, entryObject(channel, entry), 1, 4, position, abortCode), 0);
        ASSERT_EQ(main().lib().KDX_SetSdoObject(kPosition, entryObject(channel, entry), 2, 1, flag, abortCode), 0);
    }
    std::vector<std::pair<uint32_t, uint32_t>> channelEntries(int channel)
    {
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        // Makes 400 reads, one position and one flag per entry, in entry order. Comparing two of
        // these vectors compares whole channels.
        for (int k = 0; k < kEntries; ++k) entries.push_back(entry(channel, k));
        return entries;
    }

    // Calls without their results, of one function or all but the link watch's.
    std::vector<std::string> callsOf(const std::string& function)
    {
        std::vector<std::string> lines;
        for (const std::string& line : sim().callLog()) {
            // rfind(x, 0) == 0 means the line starts with x. The main window's periodic master
            // state query is dropped from every result.
            if (line.rfind("KDX_GetMasterState", 0) == 0) continue;
            // An empty function name keeps every call other than the master state queries.
            if (!function.empty() && line.rfind(function, 0) != 0) continue;
            // Cuts the line at the last " = ", so "KDX_GetSdoObject(4, 0x2200, 1, 4) = 0" becomes
            // "KDX_GetSdoObject(4, 0x2200, 1, 4)". A line without a result stays whole.
            lines.push_back(line.substr(0, line.rfind(" = ")));
        }
        return lines;
    }

    std::string path(const std::string& name) { return folder_ + "/" + name; }
    void writeFile(const std::string& name, const std::string& text) { Glib::file_set_contents(path(name), text); }
    std::string readFile(const std::string& name) { return Glib::file_get_contents(path(name)); }
    bool exists(const std::string& name) { return g_file_test(path(name).c_str(), G_FILE_TEST_EXISTS); }
    std::vector<std::string> folderFiles()
    {
        std::vector<std::string> names;
        Glib::Dir dir(folder_);
        // Glib::Dir leaves out "." and "..". Sorting makes the comparison independent of directory
        // order.
        for (const std::string& name : dir) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Loads or saves through the window's button and its file chooser.
    void load(const std::string& name)
    {
        // The answer is armed before the click because the click runs the chooser modally; done()
        // confirms the chooser was actually shown and answered.
        auto chooser = answerFileChooser(path(name));
        click("IDD_ENC57_ARRAY_SETTING_FROM_FILE");
        ASSERT_TRUE(chooser->done());
    }
    void save(const std::string& name)
    {
        auto chooser = answerFileChooser(path(name));
        click("IDD_ENC57_ARRAY_SETTING_TO_FILE");
        ASSERT_TRUE(chooser->done());
    }

    void select(int row) { view().set_cursor(Gtk::TreePath(std::to_string(row))); }
    void activate(int row)
    {
        select(row);
        // Emitting row_activated acts as a double-click on the row, which opens the "Set Value"
        // dialog for that entry.
        view().row_activated(Gtk::TreePath(std::to_string(row)), *view().get_column(0));
    }
    // Button 3 is the right mouse button and button 1 the left one.
    void releaseButton(unsigned button) { releaseMouseButton(view(), view().get_bin_window(), button); }

private:
    std::string folder_;
};

// This is the exact header a save writes, with CRLF line ends. A load accepts it and other tests
// alter it to build refused files.
const std::string kHeader = "Index,Compare Position,DO Trigger\r\n";

// --- The list and its refresh

TEST_F(CompareArrayDialogTest, OpenedForChannelOneListsTwoHundredEntriesAndReadsFrom0x2200)
{
    // Channel 0 and channel 1 get different values, so the shown numbers reveal which object range
    // the window read.
    putEntry(1, 0, 777, 1);
    putEntry(0, 0, 555, 0);
    click("IDC_DAQ_Encoder");
    widget<Gtk::ComboBoxText>("IDC_ENC57_NO")->set_active(1);
    sim().clearLog();
    click("IDC_ENC57_ARRAY_SETTING");
    ASSERT_EQ(array().runing, 1);
    EXPECT_EQ(arrayWindow().get_title(), "Compare Array Setting");
    EXPECT_EQ(arrayWindow().get_transient_for(), widget<Gtk::Window>("IDD_ENC57_DIALOG"));
    std::vector<std::string> headings;
    for (Gtk::TreeViewColumn* column : view().get_columns()) headings.push_back(column->get_title());
    EXPECT_EQ(headings, (std::vector<std::string>{"Index", "Compare Position", "DO Trigger"}));
    // All 200 rows exist as soon as the window opens, but their values arrive only from later
    // timer reads.
    ASSERT_EQ(store()->children().size(), 200u);
    EXPECT_EQ(cell(199, 0), "199");
    EXPECT_EQ(cell(0, 1), "") << "not read yet";

    // The flag is read after the position, so a filled flag cell means row 0 has been read
    // completely.
    ASSERT_TRUE(pumpUntil([&] { return !cell(0, 2).empty(); }));
    const std::vector<std::string> reads = callsOf("KDX_GetSdoObject");
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0], entryCall("KDX_GetSdoObject", 1, 0, 1));
    EXPECT_EQ(reads[1], entryCall("KDX_GetSdoObject", 1, 0, 2));
    EXPECT_EQ(cell(0, 1), "777");
    EXPECT_EQ(cell(0, 2), "1");

    // Pressing the button again while the window is open switches it to the newly chosen channel.
    widget<Gtk::ComboBoxText>("IDC_ENC57_NO")->set_active(0);
    sim().clearLog();
    click("IDC_ENC57_ARRAY_SETTING");
    EXPECT_EQ(array().EncNo, 0);
    EXPECT_EQ(cell(0, 1), "") << "reopening rebuilds the list";
    ASSERT_TRUE(pumpUntil([&] { return !cell(0, 1).empty(); }));
    EXPECT_EQ(callsOf("KDX_GetSdoObject")[0], entryCall("KDX_GetSdoObject", 0, 0, 1));
    EXPECT_EQ(cell(0, 1), "555");
}

TEST_F(CompareArrayDialogTest, RefreshReadsOneRowInViewPerTickAndNothingElse)
{
    openArray(1);
    Gtk::TreePath first, last;
    ASSERT_TRUE(view().get_visible_range(first, last));
    // Counts the rows on screen. It must be between 5 and 200 so that some rows are visibly left
    // out of the refresh.
    const int shown = last.front() - first.front() + 1;
    ASSERT_GT(shown, 5);
    ASSERT_LT(shown, kEntries);
    array().UpdateList.clear();
    // With the queue emptied, the first tick only collects the visible rows.
    array().OnTimer();
    EXPECT_EQ(array().UpdateList.size(), static_cast<size_t>(shown)) << "the first tick only queues the rows";
    EXPECT_TRUE(callsOf("KDX_GetSdoObject").empty());
    array().OnTimer();
    array().OnTimer();
    // Each later tick reads one queued row, a position and a flag, so two ticks make 2 × 2 = 4
    // reads.
    EXPECT_EQ(callsOf("KDX_GetSdoObject").size(), 4u);

    // Scrolling to the end moves rows 0 to 15 (objects 0x2200 to 0x220F) out of view, so draining
    // the queue must not read any of them.
    view().scroll_to_row(Gtk::TreePath("199"));
    settle();
    array().UpdateList.clear();
    sim().clearLog();
    array().OnTimer();
    while (!array().UpdateList.empty()) array().OnTimer();
    const std::vector<std::string> reads = callsOf("KDX_GetSdoObject");
    ASSERT_FALSE(reads.empty());
    // The last read is the flag of row 199, so the queue is worked from top to bottom.
    EXPECT_EQ(reads.back(), entryCall("KDX_GetSdoObject", 1, 199, 2));
    for (const std::string& line : reads) EXPECT_EQ(line.find("0x220"), std::string::npos) << line;
}

TEST_F(CompareArrayDialogTest, FailedReadsLeaveTheCellsAsTheyWere)
{
    putEntry(0, 0, 42, 1);
    openArray(0);
    ASSERT_TRUE(pumpUntil([&] { return !cell(0, 2).empty(); }));
    // With this fault every SDO read returns -12. The window must then keep the values it showed
    // before.
    giveTheModuleFault("no-sdo-response");
    sim().clearLog();
    array().UpdateList.clear();
    // The first tick queues the rows and the second reads only the top row, entry 0.
    array().OnTimer();
    array().OnTimer();
    // sim().calls keeps the results, which shows that both reads failed.
    EXPECT_EQ(sim().calls("KDX_GetSdoObject"),
              (std::vector<std::string>{entryCall("KDX_GetSdoObject", 0, 0, 1) + " = -12",
                                        entryCall("KDX_GetSdoObject", 0, 0, 2) + " = -12"}));
    EXPECT_EQ(cell(0, 1), "42");
    EXPECT_EQ(cell(0, 2), "1");
}

// --- Editing one entry

TEST_F(CompareArrayDialogTest, OkWritesTheTypedPositionAtItsLow32BitsAndTheFlagThenShowsTheModulesValues)
{
    // Each typed text is cut to its low 32 bits. For example, -2 gives 4294967294, 0x10 gives 16,
    // 4294967297 (2^32 + 1) gives 1, and a non-number gives 0.
    const struct {
        const char* typed;
        bool trigger;
        const char* position; // as written and then shown
        const char* flag;
    } cases[] = {
        {"-2", false, "4294967294", "0"},
        {"0x10", true, "16", "1"},
        {"4294967297", true, "1", "1"},
        {"twelve", false, "0", "0"},
    };
    openArray(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Resets the entry in each case, so the dialog always offers 1234 with the trigger
        // checked.
        putEntry(1, 3, 1234, 1);
        sim().clearLog();
        std::string offered;
        bool offeredTrigger = false;
        Gtk::Window* parent = nullptr;
        ModalAction edit("Set Value", [&](Gtk::Window& window) {
            parent = window.get_transient_for();
            offered = widget<Gtk::Entry>("IDC_ENC57_ARRAY_POS")->get_text();
            offeredTrigger = widget<Gtk::CheckButton>("IDC_ENC57_ARRAY_DO")->get_active();
            widget<Gtk::Entry>("IDC_ENC57_ARRAY_POS")->set_text(c.typed);
            widget<Gtk::CheckButton>("IDC_ENC57_ARRAY_DO")->set_active(c.trigger);
            click("IDC_ENC57_ARRAY_PARAM_OK");
        });
        // Row 3 holds entry 3 of channel 1, which is object 0x2203.
        activate(3);
        ASSERT_TRUE(edit.done());
        EXPECT_EQ(offered, "1234");
        EXPECT_TRUE(offeredTrigger);
        EXPECT_EQ(parent, &arrayWindow());
        EXPECT_EQ(callsOf("KDX_SetSdoObject"),
                  (std::vector<std::string>{entryCall("KDX_SetSdoObject", 1, 3, 1, c.position),
                                            entryCall("KDX_SetSdoObject", 1, 3, 2, c.flag)}));
        // Refresh reads may fall into the dialog's own loop; the edit's reads frame it.
        const std::vector<std::string> sdo = callsOf("KDX_");
        // There are at least two reads before the edit, the two writes, and two reads after.
        ASSERT_GE(sdo.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(sdo.begin(), sdo.begin() + 2),
                  (std::vector<std::string>{entryCall("KDX_GetSdoObject", 1, 3, 1),
                                            entryCall("KDX_GetSdoObject", 1, 3, 2)}));
        EXPECT_EQ(std::vector<std::string>(sdo.end() - 2, sdo.end()),
                  (std::vector<std::string>{entryCall("KDX_GetSdoObject", 1, 3, 1),
                                            entryCall("KDX_GetSdoObject", 1, 3, 2)}));
        EXPECT_EQ(cell(3, 1), c.position);
        EXPECT_EQ(cell(3, 2), c.flag);
        // OK must also end the value dialog, so that a later edit can start.
        EXPECT_EQ(array().valueDialog().runing, 0);
    }
}

TEST_F(CompareArrayDialogTest, CancelAndTheWindowsCloseButtonWriteNothing)
{
    openArray(0);
    for (bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "Cancel");
        // Seeds the entry so the cell shows 99 from the read made before the dialog opened.
        putEntry(0, 2, 99, 0);
        sim().clearLog();
        ModalAction leave("Set Value", [&](Gtk::Window& window) {
            widget<Gtk::Entry>("IDC_ENC57_ARRAY_POS")->set_text("5");
            if (byCloseButton)
                window.close();
            else
                click("IDC_ENC57_ARRAY_PARAM_CANCEL");
        });
        activate(2);
        ASSERT_TRUE(leave.done());
        EXPECT_TRUE(callsOf("KDX_SetSdoObject").empty());
        EXPECT_EQ(cell(2, 1), "99") << "as read before the dialog opened";
        EXPECT_FALSE(widget<Gtk::Dialog>("IDD_ENC57_ARRAY_PARAM_DIALOG")->get_visible());
    }
}

TEST_F(CompareArrayDialogTest, OnlyTheRightButtonReleasedOverASelectedRowEdits)
{
    openArray(0);
    // Without a selection, the first right-button release has no row to edit.
    view().get_selection()->unselect_all();
    bool dialogRan = false;
    {
        ModalAction any("Set Value", [&](Gtk::Window& window) {
            dialogRan = true;
            // Response -1 ends the dialog if one opens anyway, so the test is not left hanging.
            static_cast<Gtk::Dialog&>(window).response(-1);
        });
        // Neither a right release with nothing selected nor a left release over a selected row may
        // open the dialog.
        releaseButton(3);
        select(4);
        releaseButton(1);
        // Gives any late dialog time to show before dialogRan is checked.
        pump(100);
    }
    EXPECT_FALSE(dialogRan);

    ModalAction write("Set Value", [](Gtk::Window&) {
        widget<Gtk::Entry>("IDC_ENC57_ARRAY_POS")->set_text("31");
        click("IDC_ENC57_ARRAY_PARAM_OK");
    });
    // Row 4 is still selected from before, so a right-button release now edits entry 4.
    releaseButton(3);
    ASSERT_TRUE(write.done());
    EXPECT_EQ(entry(0, 4).first, 31u);
}

TEST_F(CompareArrayDialogTest, ClosingThePanelWhileTheValueDialogRunsEndsItWithoutAWrite)
{
    openArray(0);
    ModalAction closeAll("Set Value", [&](Gtk::Window&) {
        widget<Gtk::Entry>("IDC_ENC57_ARRAY_POS")->set_text("5");
        // Closing the whole panel from inside the modal dialog must end the dialog, the array
        // window and the panel, without writing.
        panel().close();
    });
    activate(0);
    ASSERT_TRUE(closeAll.done());
    EXPECT_TRUE(callsOf("KDX_SetSdoObject").empty());
    EXPECT_EQ(array().valueDialog().runing, 0);
    EXPECT_EQ(array().runing, 0);
    EXPECT_FALSE(arrayWindow().get_visible());
    EXPECT_FALSE(widget<Gtk::Dialog>("IDD_ENC57_ARRAY_PARAM_DIALOG")->get_visible());
}

// --- Files

TEST_F(CompareArrayDialogTest, SavedFileHoldsAllEntriesAndLoadsBackIntoTheOtherChannelUnchanged)
{
    // Positions are 4294967295 − 1000k and flags alternate, so k = 150 gives 4294817295 and k =
    // 199 gives 4294768295. Entry 7 then gets flag 255 to check a full byte.
    for (int k = 0; k < kEntries; ++k) putEntry(0, k, 4294967295u - 1000u * k, k % 2);
    putEntry(0, 7, 0, 255);
    openArray(0);
    std::string title;
    {
        // The chooser answer lives only inside this block; title records the chooser's heading.
        auto chooser = answerFileChooser(path("run.csv"), &title);
        click("IDD_ENC57_ARRAY_SETTING_TO_FILE");
    }
    EXPECT_EQ(title, "Save Array Config");
    const std::string saved = readFile("run.csv");
    EXPECT_EQ(saved.rfind(kHeader + "0,4294967295,0\r\n1,4294966295,1\r\n", 0), 0u);
    // 201 line ends: the header plus 200 data lines.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 201);
    EXPECT_NE(saved.find("\r\n7,0,255\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\r\n199,4294768295,1\r\n"), std::string::npos);
    EXPECT_EQ(cell(150, 1), "4294817295") << "a save refreshes every row it reads";

    // The window is closed before reopening for channel 1, so the load writes objects 0x2200 and
    // up.
    panel().arrayDialog().close();
    openArray(1);
    {
        auto chooser = answerFileChooser(path("run.csv"), &title);
        click("IDD_ENC57_ARRAY_SETTING_FROM_FILE");
    }
    EXPECT_EQ(title, "Load Array Config");
    EXPECT_EQ(channelEntries(1), channelEntries(0));
    // 200 lines × 2 subindices = 400 writes, so no line needed a retry.
    EXPECT_EQ(callsOf("KDX_SetSdoObject").size(), 400u) << "each line matched at the first attempt";
}

TEST_F(CompareArrayDialogTest, ThreeLinesNumberedTenToTwelveGoToEntriesZeroToTwoOnly)
{
    // Channel 1 is prefilled with 5000 + k, so any entry the load did not touch keeps a known
    // value.
    for (int k = 0; k < kEntries; ++k) putEntry(1, k, 5000 + k, 1);
    const auto before = channelEntries(1);
    // The file uses quoted fields and plain LF line ends. Its first column reads 10 to 12, but the
    // three lines land in entries 0 to 2 in file order, and 0x6E is 110.
    writeFile("three.csv", "\"Index\",\"Compare Position\",\"DO Trigger\"\n10,100,0\n11,0x6E,1\n\"12\",\"120\",0\n");
    openArray(1);
    load("three.csv");

    auto expected = before;
    expected[0] = {100, 0};
    expected[1] = {110, 1};
    expected[2] = {120, 0};
    EXPECT_EQ(channelEntries(1), expected);
    // Every write must name 0x2200, 0x2201 or 0x2202, meaning entries 0 to 2 of channel 1.
    for (const std::string& line : callsOf("KDX_SetSdoObject"))
        EXPECT_TRUE(line.find("0x2200") != std::string::npos || line.find("0x2201") != std::string::npos ||
                    line.find("0x2202") != std::string::npos)
            << line;
}

TEST_F(CompareArrayDialogTest, ValueTheEntryCannotHoldFailsAfterFiveAttemptsAndStopsTheLoad)
{
    const struct {
        const char* line;
        const char* written; // position and flag as they reach the module
    } cases[] = {
        {"1,-5,1", "4294967291"},
        {"1,4294967296,0", "0"},
        {"1,7,256", "7"},
    };
    openArray(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        putEntry(0, 2, 3, 0);
        writeFile("bad.csv", kHeader + "0,10,1\r\n" + c.line + "\r\n2,30,1\r\n");
        sim().clearLog();
        MessageBoxRecorder boxes;
        load("bad.csv");
        ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Load Array Setting: Load Array Setting Failed."});
        EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
        const std::vector<std::string> writes = callsOf("KDX_SetSdoObject");
        ASSERT_EQ(writes.size(), 2u + 5u * 2u);
        // -5 reaches the module as 4294967291 and 4294967296 as 0. For 256, only the position 7 is
        // checked here, since the prefix covers subindex 1 alone.
        EXPECT_EQ(writes[2].rfind(entryCall("KDX_SetSdoObject", 0, 1, 1, c.written), 0), 0u) << writes[2];
        EXPECT_EQ(std::count(writes.begin(), writes.end(), writes[2]), 5);
        EXPECT_EQ(entry(0, 0), (std::pair<uint32_t, uint32_t>{10, 1})) << "the line before keeps its new values";
        EXPECT_EQ(entry(0, 2), (std::pair<uint32_t, uint32_t>{3, 0})) << "the line after is not written";
    }
}

TEST_F(CompareArrayDialogTest, UnrecognizableFilesAreRefusedBeforeAnythingIsWritten)
{
    std::string tooMany = kHeader;
    // Loops k = 0 to 200 inclusive, giving 201 data lines, one more than a channel holds.
    for (int k = 0; k <= kEntries; ++k) tooMany += std::to_string(k) + ",1,1\r\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"lower-case header", "index,Compare Position,DO Trigger\r\n0,1,1\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF" + kHeader + "0,1,1\r\n"},
        {"201 data lines", tooMany},
        {"short line after good ones", kHeader + "0,1,1\r\n1,2,1\r\n2,3\r\n"},
        {"not UTF-8", kHeader + "0,1,1\r\n1,2,1 \xE4\r\n"},
    };
    openArray(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("refused.csv", c.text);
        sim().clearLog();
        MessageBoxRecorder boxes;
        Gtk::Window* parent = nullptr;
        // Records the message box's parent while the box is shown, since it is gone once load()
        // returns.
        boxes.whileShown([&] { parent = widget<Gtk::Window>("IDD_Message_DIALOG")->get_transient_for(); });
        load("refused.csv");
        EXPECT_EQ(boxes.texts(),
                  std::vector<std::string>{"Load Array Setting: Load Array Setting Failed.\nUnrecognizable File!"});
        EXPECT_EQ(parent, &arrayWindow());
        EXPECT_TRUE(callsOf("KDX_SetSdoObject").empty());
    }
}

TEST_F(CompareArrayDialogTest, SaveNameEndsAtTheFirstDot)
{
    openArray(0);
    for (const char* chosen : {"run1.backup.csv", "run1"}) {
        SCOPED_TRACE(chosen);
        // Removes the file first, so each case must create run1.csv by itself.
        g_remove(path("run1.csv").c_str());
        save(chosen);
        // Both "run1.backup.csv" and "run1" must yield exactly one file, run1.csv.
        EXPECT_EQ(folderFiles(), std::vector<std::string>{"run1.csv"});
    }
}

TEST_F(CompareArrayDialogTest, SaveThatCannotReadAnEntryWritesNoFileAndKeepsTheEarlierOne)
{
    writeFile("kept.csv", "earlier");
    openArray(0);
    // The fault is set after the window opens, so the save's reads of entries 0 to 199 fail.
    giveTheModuleFault("no-sdo-response");
    MessageBoxRecorder boxes;
    save("kept.csv");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].title, "Save Array Config");
    EXPECT_NE(boxes.messages()[0].text.find("0 to 199"), std::string::npos) << boxes.messages()[0].text;
    EXPECT_EQ(readFile("kept.csv"), "earlier");
    // The folder must hold only the earlier file, with no partial or temporary file left from the
    // failed save.
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"kept.csv"}) << "no temporary file left behind";
}

TEST_F(CompareArrayDialogTest, CancelledChoosersWriteNothing)
{
    openArray(0);
    for (const char* button : {"IDD_ENC57_ARRAY_SETTING_TO_FILE", "IDD_ENC57_ARRAY_SETTING_FROM_FILE"}) {
        // An empty answer path is used for both buttons; neither a file nor a write may follow.
        auto chooser = answerFileChooser("");
        click(button);
        EXPECT_TRUE(chooser->done());
    }
    EXPECT_TRUE(folderFiles().empty());
    EXPECT_TRUE(callsOf("KDX_SetSdoObject").empty());
}

// --- The EEPROM store

class CompareArrayStoreTest : public CompareArrayDialogTest {
protected:
    // The store's calls: the refresh's entry reads, the compare panel's poll and the
    // PRE-OPERATIONAL wait's master queries left out.
    std::vector<std::string> storeCalls()
    {
        // Drops entry objects (", 0x2…") and the panel's KDX_MC_ poll. callsOf has already removed
        // the master state queries.
        std::vector<std::string> lines;
        for (const std::string& line : callsOf(""))
            if (line.find(", 0x2") == std::string::npos && line.rfind("KDX_MC_", 0) != 0) lines.push_back(line);
        return lines;
    }
    // Uses calls, which keeps the master state queries that callsOf removes.
    size_t masterQueries() { return calls("KDX_GetMasterState").size(); }
};

// The calls of a successful store, in order: subindex 1 written, subindex 7 set to 0 then 1,
// subindex 5 read twice, subindex 3 cleared, and subindex 5 read again.
const std::vector<std::string> kStoreSequence = {
    "KDX_SetSdoObject(4, 0xF008, 1, 4, 1702257011)",
    "KDX_SetSdoObject(4, 0xF008, 7, 1, 0)",
    "KDX_SetSdoObject(4, 0xF008, 7, 1, 1)",
    "KDX_GetSdoObject(4, 0xF008, 5, 1)",
    "KDX_GetSdoObject(4, 0xF008, 5, 1)",
    "KDX_SetSdoObject(4, 0xF008, 3, 1, 0)",
    "KDX_GetSdoObject(4, 0xF008, 5, 1)",
};

TEST_F(CompareArrayStoreTest, StoreLeavesOperationWaitsTenSecondsReportsSuccessAndRestarts)
{
    openArray(1);
    // Clears earlier sleeps so only the store's wait, 10000 ms, remains to check.
    testClock().sleeps.clear();
    MessageBoxRecorder boxes;
    Gtk::Window* parent = nullptr;
    boxes.whileShown([&] { parent = widget<Gtk::Window>("IDD_Message_DIALOG")->get_transient_for(); });
    click("IDD_ENC57_ARRAY_SETTING_TO_EEP");
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Encoder: Save To EEPROM Success"});
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/checked.png");
    EXPECT_EQ(parent, &arrayWindow());
    std::vector<std::string> expected = {"KDX_StopDeviceOpTask(1)"};
    expected.insert(expected.end(), kStoreSequence.begin(), kStoreSequence.end());
    // After the store, the network is restarted with the same arguments the panel uses when it
    // opens.
    expected.push_back("KDX_StartDeviceOpTask(1, 20, 20)");
    EXPECT_EQ(storeCalls(), expected);
    EXPECT_EQ(testClock().sleeps, std::vector<int64_t>{10000});
    EXPECT_EQ(array().runing, 1);
    EXPECT_EQ(panel().runing, 1);
}

TEST_F(CompareArrayStoreTest, NetworkThatStaysShortOfPreOperationalGetsNoStoreAndNoMessage)
{
    // The master reports the lowest state of its modules: this one alone, once OPERATIONAL,
    // never leaves it.
    ASSERT_TRUE(sim().loadNetwork("<SimNetwork><Adapter/><Adapter><Slave model=\"QX-3257\" fault=\"stuck-in-op\"/>"
                                  "</Adapter></SimNetwork>"));
    // In this one-module network, the module sits at position 0.
    selectSlave(0, kProductQX3257);
    openArray(0);
    MessageBoxRecorder boxes;
    click("IDD_ENC57_ARRAY_SETTING_TO_EEP");
    // The wait runs on the test clock inside the click; pump only lets any message box appear.
    pump(50);
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(storeCalls(), std::vector<std::string>{"KDX_StopDeviceOpTask(1)"}) << "and the task stays stopped";
    // Each query moves the test clock by 1 ms.
    EXPECT_GT(masterQueries(), 4900u) << "asked until the time limit";
    EXPECT_LT(masterQueries(), 5100u);
    EXPECT_EQ(array().runing, 1);
}

TEST_F(CompareArrayStoreTest, StatusStillSetAfterTheWaitIsAFailureAndTheNetworkRestartsAllTheSame)
{
    // With this fault, the status still reads as set after the wait, so the store fails.
    giveTheModuleFault("store-fails");
    selectSlave(kPosition, kProductQX3257);
    openArray(1);
    MessageBoxRecorder boxes;
    click("IDD_ENC57_ARRAY_SETTING_TO_EEP");
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Encoder: Save To EEPROM Failed"});
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
    std::vector<std::string> expected = {"KDX_StopDeviceOpTask(1)"};
    // The sequence stops after its fifth call, the second status read, and the restart follows at
    // once.
    expected.insert(expected.end(), kStoreSequence.begin(), kStoreSequence.begin() + 5);
    expected.push_back("KDX_StartDeviceOpTask(1, 20, 20)");
    EXPECT_EQ(storeCalls(), expected) << "the second status read decides";
    EXPECT_EQ(array().runing, 1);
    EXPECT_EQ(panel().runing, 1);
}

// In-process only: a refused write (-13) is an injected failure.
TEST_F(CompareArrayStoreTest, RefusedWriteEndsTheStoreAndTheNetworkRestartsAllTheSame)
{
    openArray(0);
    // Only the next SDO write fails with -13, which is the store's first write on object 0xF008.
    sim().failNext("KDX_SetSdoObject", 1, -13);
    MessageBoxRecorder boxes;
    click("IDD_ENC57_ARRAY_SETTING_TO_EEP");
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Encoder: Save To EEPROM Failed"});
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
    EXPECT_EQ(storeCalls(), (std::vector<std::string>{"KDX_StopDeviceOpTask(1)", kStoreSequence[0],
                                                       "KDX_StartDeviceOpTask(1, 20, 20)"}));
    EXPECT_EQ(array().runing, 1);
}

// In-process only: the restart failing after a store that worked is an injected failure; a
// module refusing OPERATIONAL would not let the panel open.
TEST_F(CompareArrayStoreTest, FailedRestartIsReportedAndClosesBothCompareWindows)
{
    openArray(0);
    // The restart fails with 9 once. Both message boxes follow in turn, and both compare windows
    // close.
    sim().failNext("KDX_StartDeviceOpTask", 1, 9);
    MessageBoxRecorder boxes;
    click("IDD_ENC57_ARRAY_SETTING_TO_EEP");
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Encoder: Save To EEPROM Success",
                                                        "Encoder: Not all slaves are in state OPERATIONAL"}));
    EXPECT_EQ(array().runing, 0);
    EXPECT_EQ(panel().runing, 0);
    EXPECT_FALSE(arrayWindow().get_visible());
    EXPECT_FALSE(widget<Gtk::Window>("IDD_ENC57_DIALOG")->get_visible());
}

} // namespace
