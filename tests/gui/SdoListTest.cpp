// The SDO list: what it shows from the dictionary file, which rows it reads from the slave
// tick by tick, and the editing path through the value entry dialog, checked on screen and
// in the calls that reached the virtual network.
#include "CParamDlg.h"
#include "CSdoDlg.h"
#include "CsdoSetDlg.h"
#include "GuiTest.h"
#include "NumberText.h"
#include "StSlaveIdentify.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cstdio>

namespace {

// QX-3110 at position 0 of the built-in network.
constexpr uint32_t kPosition = 0;

// A dictionary of QX-3110 with objects the module has: a plain RW number, a record whose own
// row reads (no count form, no DT type) with two RW members, and an RO number.
const char* const kSmallDictionary =
    "<EcatNetworkInfo><Slave><ProductCode>3215443</ProductCode><Objects>"
    "<Object><Index>8051</Index><Name>Brake release delay</Name><Flags>RW</Flags><Value>0x0064(100)</Value>"
    "<Type>UINT</Type><BitSize>16</BitSize></Object>"
    "<Object><Index>8010</Index><Name>STM Motor Settings</Name><Flags>RO</Flags><Value/><Type/>"
    "<BitSize>32</BitSize>"
    "<SubObject><Subindex>8010:01</Subindex><Name>Maximal current</Name><Flag>RW</Flag><Type>UINT</Type>"
    "<BitSize>16</BitSize><Value>0x05DC(1500)</Value></SubObject>"
    "<SubObject><Subindex>8010:02</Subindex><Name>Reduced current</Name><Flag>RW</Flag><Type>UINT</Type>"
    "<BitSize>16</BitSize><Value>0x02EE(750)</Value></SubObject></Object>"
    "<Object><Index>1001</Index><Name>Error register</Name><Flags>RO</Flags><Value>0x00(0)</Value>"
    "<Type>USINT</Type><BitSize>8</BitSize></Object>"
    "</Objects></Slave></EcatNetworkInfo>";

// Fixture for the SDO list window. Its helpers reach the dialog through the main window and the
// tree through the builder. They drive polling by calling OnTimer directly, so each test decides
// exactly how many ticks run.
class SdoListTest : public AppTest {
protected:
    CSdoDlg& dialog() { return *main()._Sdodlg; }
    Gtk::TreeView& view() { return *widget<Gtk::TreeView>("IDC_Sdo_List_VIEW"); }
    Glib::RefPtr<Gtk::TreeStore> store()
    {
        // cast_dynamic yields an empty pointer if the builder object is not a TreeStore, and every
        // caller dereferences the result without a check.
        return Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(builder->get_object("IDC_Sdo_List"));
    }

    // Opens the list as its button does and waits until the rows are laid out; the poll timer is
    // then stopped so that each test drives the ticks itself, and the log is cleared.
    void open(uint32_t position = kPosition, uint32_t product = kProductQX3110)
    {
        selectSlave(position, product);
        click("IDC_DAQ_SdoList");
        settle();
        // Stopping the timer comes after settle, so the timer may already have run during
        // settling; the next two lines discard whatever it left behind.
        dialog().setTimer(-1);
        // An empty UpdateList makes the next tick collect the rows now on screen rather than read
        // one, so every test starts with a fresh pass.
        dialog().UpdateList.clear();
        // After this, reads() and writes() see only calls made by the test itself.
        sim().clearLog();
    }

    void settle() { settleView(view()); }

    void tick(int count = 1)
    {
        // One OnTimer call counts as one tick: either it collects the visible rows into UpdateList
        // or it reads one row from it.
        for (int i = 0; i < count; ++i) dialog().OnTimer();
    }

    // Ticks through one polling pass: the tick that lists the rows on screen, then the reads.
    // Returns the number of ticks.
    int pollOnePass()
    {
        int ticks = 0;
        // A do-while loop always takes at least the collecting tick. With three rows on screen it
        // runs one collecting tick and three read ticks, then stops on the empty list and returns
        // 4. With no rows on screen it returns 1.
        do {
            tick();
            ++ticks;
        } while (!dialog().UpdateList.empty());
        return ticks;
    }

    // The path of the row with this index text.
    std::string pathOf(const std::string& indexText)
    {
        std::string found;
        // foreach_iter also walks child rows, so a sub-object text such as "1018:01" can match
        // too. Returning true stops the walk at the first match, and the result stays empty when
        // nothing matches.
        store()->foreach_iter([&](const Gtk::TreeIter& row) {
            Glib::ustring text;
            row->get_value(0, text);
            if (text != indexText) return false;
            found = store()->get_path(row).to_string();
            return true;
        });
        return found;
    }

    std::vector<std::string> reads() { return calls("KDX_GetSdoObject"); }
    std::vector<std::string> writes() { return calls("KDX_SetSdoObject"); }
    // Reads and writes in the order they came; the link watch's calls between them are left out.
    std::vector<std::string> sdoCalls()
    {
        std::vector<std::string> lines;
        for (const std::string& line : sim().callLog())
            if (line.rfind("KDX_GetSdoObject", 0) == 0 || line.rfind("KDX_SetSdoObject", 0) == 0) lines.push_back(line);
        return lines;
    }

    std::string cell(const char* path, int column)
    {
        Glib::ustring text;
        // The path string picks a top row or a child, for example "5:0" is the first child of the
        // sixth top row. Column indexes follow kHeadings, so 3 is Current Value and 4 is Default
        // Value.
        store()->get_iter(path)->get_value(column, text);
        return text;
    }

    std::vector<std::string> headings()
    {
        std::vector<std::string> titles;
        for (Gtk::TreeViewColumn* column : view().get_columns()) titles.push_back(column->get_title());
        return titles;
    }

    void select(const char* path) { view().set_cursor(Gtk::TreePath(path)); }
    void activate(const char* path)
    {
        select(path);
        // Emitting row_activated on column 0 is the same path a double-click or Enter takes to
        // open the value entry dialog.
        view().row_activated(Gtk::TreePath(path), *view().get_column(0));
    }

    // The release goes to the bin window, where the rows are drawn, not to the header.
    void releaseButton(unsigned button) { releaseMouseButton(view(), view().get_bin_window(), button); }
};

// Column indexes used with cell() count from 0 in this order.
const std::vector<std::string> kHeadings = {"Index", "Name", "Flags", "Current Value", "Default Value", "Type", "Size"};

TEST_F(SdoListTest, ShowsEveryObjectOfTheModelWithItsSevenTexts)
{
    MessageBoxRecorder boxes;
    open();
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_EQ(headings(), kHeadings);
    EXPECT_EQ(widget<Gtk::Window>("IDD_SDO_DIALOG")->get_title(), "SDO List");
    EXPECT_EQ(store()->children().size(), 41u) << "the objects of QX-3110";
    // 1018, the identity, is the sixth object: a count form shown as its current value.
    const std::vector<std::string> identity = {"1018", "Identity", "RO", ">4<", ">4<", "DT1018", "144"};
    // Row path "5" is the sixth top-level row; every one of its seven texts is checked against the
    // identity line.
    for (int column = 0; column < 7; ++column) EXPECT_EQ(cell("5", column), identity[column]) << column;
    EXPECT_EQ(cell("5:0", 0), "1018:01");
    EXPECT_EQ(cell("5:0", 3), "") << "sub-objects start without a current value";
    EXPECT_EQ(cell("5:0", 4), "0x00544D4C(5524812)");
    EXPECT_EQ(store()->get_iter("5")->children().size(), 4u);
    EXPECT_TRUE(dialog().isOpen());
}

TEST_F(SdoListTest, FileThatCannotBeUsedLeavesTheListEmptyAndSilent)
{
    // Each case breaks loading in a different way: no file, a file for another product, an object
    // without a Name, and XML cut off after two tags.
    const struct {
        const char* file; // nullptr: no file
        uint32_t product;
        const char* message;
    } cases[] = {
        {nullptr, kProductQX3110, "SDO List: You have to scan slave network!"},
        {kSmallDictionary, kProductQX3140, "SDO List: Selected EtherCAT Slave is not supported!"},
        {"<EcatNetworkInfo><Slave><ProductCode>3215443</ProductCode><Objects><Object><Index>1000</Index>"
         "</Object></Objects></Slave></EcatNetworkInfo>",
         kProductQX3110, "SDO List: ./sdo: object number 1 (1000) has no Name"},
        {"<EcatNetworkInfo><Slave>", kProductQX3110,
         "SDO List: ./sdo is not well-formed XML (line 1): Start-end tags mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        useDictionary(c.file);
        // The slave's position is looked up from its product, so the selected slave matches the
        // case's product.
        selectSlave(StSlaveIdentify().rowOf(c.product), c.product);
        // The recorder is created after the setup, so only the message raised by the click is
        // recorded.
        MessageBoxRecorder boxes;
        click("IDC_DAQ_SdoList");
        ASSERT_TRUE(boxes.waitFor(1));
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
        EXPECT_TRUE(dialog().isOpen()) << "the list stays open, empty";
        EXPECT_EQ(store()->children().size(), 0u);
        EXPECT_EQ(headings(), kHeadings);
        // Gives a running poll timer time to fire; an empty call log afterwards shows that no
        // timer was started.
        pump(350);
        EXPECT_TRUE(sdoCalls().empty()) << "no SDO traffic, no polling";
        // Closing the dialog before the next case makes each click open the list afresh.
        dialog().close();
    }
}

TEST_F(SdoListTest, ModelWithoutObjectsPollsNothing)
{
    // A valid file with an empty Objects element, so loading succeeds but yields no rows.
    useDictionary("<EcatNetworkInfo><Slave><ProductCode>3215443</ProductCode><Objects/></Slave></EcatNetworkInfo>");
    MessageBoxRecorder boxes;
    selectSlave(kPosition, kProductQX3110);
    click("IDC_DAQ_SdoList");
    pump(350);
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_TRUE(dialog().isOpen());
    EXPECT_EQ(store()->children().size(), 0u);
    EXPECT_TRUE(reads().empty());
}

TEST_F(SdoListTest, CollapsedObjectsArePolledThemselvesExpandedOnesThroughTheirMembers)
{
    useDictionary(kSmallDictionary);
    open();
    tick(4);
    // The last argument is the byte size, taken from BitSize divided by 8: 16 gives 2 for 8051, 32
    // gives 4 for the collapsed record 8010 read at subindex 0, and 8 gives 1 for 1001.
    EXPECT_EQ(reads(), (std::vector<std::string>{"KDX_GetSdoObject(0, 0x8051, 0, 2) = 0",
                                                 "KDX_GetSdoObject(0, 0x8010, 0, 4) = 0",
                                                 "KDX_GetSdoObject(0, 0x1001, 0, 1) = 0"}))
        << "one read a tick, after one tick that lists the rows on screen";
    EXPECT_EQ(cell("0", 3), "0x0064(100)");
    const std::string recordText = cell("1", 3);
    EXPECT_EQ(recordText, "0x05DC0008(98304008)") << "the whole record: count 8, then 1500";

    // The false argument expands only this row, not its descendants.
    ASSERT_TRUE(view().expand_row(Gtk::TreePath("1"), false));
    settle();
    sim().clearLog();
    // Five ticks now: one collecting tick and four reads, because the record's single read is
    // replaced by one read for each member.
    tick(5);
    EXPECT_EQ(reads(), (std::vector<std::string>{
                           "KDX_GetSdoObject(0, 0x8051, 0, 2) = 0", "KDX_GetSdoObject(0, 0x8010, 1, 2) = 0",
                           "KDX_GetSdoObject(0, 0x8010, 2, 2) = 0", "KDX_GetSdoObject(0, 0x1001, 0, 1) = 0"}));
    EXPECT_EQ(cell("1:0", 3), "0x05DC(1500)");
    EXPECT_EQ(cell("1:1", 3), "0x02EE(750)");
    EXPECT_EQ(cell("1", 3), recordText) << "an expanded object's own row keeps its last text";
}

// QX-3257 with 400 plain rows, one per compare position of both channels.
std::string compareDictionary()
{
    // Builds 2 x 200 objects. For example channel 0x2200 plus entry 199 prints "22C7:01", which is
    // the last row, path 399.
    std::string objects;
    for (int channel : {0x2000, 0x2200})
        for (int entry = 0; entry < 200; ++entry) {
            // Eight bytes fit four hex digits, ":01" and the terminator.
            char index[8];
            std::snprintf(index, sizeof index, "%04X:01", channel + entry);
            objects += std::string("<Object><Index>") + index +
                       "</Index><Name>Compare position</Name><Flags>RW</Flags>"
                       "<Value>0x00000000(0)</Value><Type>UDINT</Type><BitSize>32</BitSize></Object>";
        }
    return "<EcatNetworkInfo><Slave><ProductCode>3299156</ProductCode><Objects>" + objects +
           "</Objects></Slave></EcatNetworkInfo>";
}

TEST_F(SdoListTest, OnlyRowsOnScreenArePolled)
{
    const std::string dictionary = compareDictionary();
    useDictionary(dictionary.c_str());
    open(4, kProductQX3257);
    pollOnePass();
    const std::vector<std::string> top = reads();
    // The pass is bounded on both sides: more than a handful of rows, but far fewer than the 400
    // in the model, so only a screenful is read.
    ASSERT_GT(top.size(), 5u);
    EXPECT_LT(top.size(), 60u);
    // Each Index holds ":01", so these rows are read at subindex 1. The 32-bit size gives 4 bytes.
    EXPECT_EQ(top.front(), "KDX_GetSdoObject(4, 0x2000, 1, 4) = 0");
    EXPECT_EQ(top[5], "KDX_GetSdoObject(4, 0x2005, 1, 4) = 0");

    view().scroll_to_row(Gtk::TreePath("399"));
    settle();
    sim().clearLog();
    pollOnePass();
    ASSERT_FALSE(reads().empty());
    EXPECT_EQ(reads().back(), "KDX_GetSdoObject(4, 0x22C7, 1, 4) = 0");
    // After scrolling to the end only second-channel rows (0x22xx) are on screen, so no
    // first-channel index may appear.
    for (const std::string& line : reads()) EXPECT_EQ(line.find("0x20"), std::string::npos) << line;
}

TEST_F(SdoListTest, WindowTooSmallForAnyRowReadsNothing)
{
    useDictionary(kSmallDictionary);
    open();
    // Without its scroll bar's minimum the scrolled window shrinks to what it is asked for.
    auto* scrolled = dynamic_cast<Gtk::ScrolledWindow*>(view().get_parent());
    ASSERT_NE(scrolled, nullptr);
    // POLICY_EXTERNAL drops the scroll bar's minimum height from the request, which the size
    // request below relies on.
    scrolled->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_EXTERNAL);
    int x = 0, headerHeight = 0;
    // Bin-window origin (0, 0) maps to widget y equal to the header height, because the rows are
    // drawn below the header.
    view().convert_bin_window_to_widget_coords(0, 0, x, headerHeight);
    // The frame is the part of the scrolled window's height that the tree view does not get.
    const int frame = scrolled->get_allocated_height() - view().get_allocated_height();
    scrolled->set_size_request(300, headerHeight + frame);
    // Waits until the view is allocated only the header height, leaving no room for a single row.
    pumpUntil([&] { return view().get_allocated_height() == headerHeight; }, 1000);
    settle();
    Gtk::TreePath first, last;
    EXPECT_FALSE(view().get_visible_range(first, last));
    // With no visible range, every tick collects nothing; ten ticks confirm that no read is issued
    // at all.
    tick(10);
    EXPECT_TRUE(reads().empty());
    // Gives the window a usable size and automatic bars again after the shrink.
    scrolled->set_size_request(1100, 650);
    scrolled->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
}

TEST_F(SdoListTest, AccessAndValueFormsDecideWhatIsPolledAndEdited)
{
    // 1018 is a count form; 1A03:05 unmapped; the rest are plain numbers of the module, the
    // one without a size read with size 0.
    useDictionary("<EcatNetworkInfo><Slave><ProductCode>3300</ProductCode><Objects>"
                  "<Object><Index>1018</Index><Name>Identity</Name><Flags>RO</Flags><Value>&gt;4&lt;</Value>"
                  "<Type>DT1018</Type><BitSize>144</BitSize></Object>"
                  "<Object><Index>8031</Index><Name>WO text</Name><Flags>WO</Flags><Value>0x0064(100)</Value>"
                  "<Type>UINT</Type><BitSize>16</BitSize></Object>"
                  "<Object><Index>8031</Index><Name>no access</Name><Value>0x0064(100)</Value>"
                  "<Type>UINT</Type><BitSize>16</BitSize></Object>"
                  "<Object><Index>8031</Index><Name>lower case</Name><Flags>rw</Flags><Value>0x0064(100)</Value>"
                  "<Type>UINT</Type><BitSize>16</BitSize></Object>"
                  "<Object><Index>8031</Index><Name>no size</Name><Flags>RW</Flags><Value>0x0064(100)</Value>"
                  "<Type>UINT</Type></Object>"
                  "<Object><Index>1A03</Index><Name>mapping</Name><Value>&gt;5&lt;</Value><Type>DT1A03</"
                  "Type><BitSize>176</BitSize>"
                  "<SubObject><Subindex>1A03:05</Subindex><Name>spare</Name><Flag>RO</Flag><Type>UDINT</Type>"
                  "<BitSize>32</BitSize><Value>----</Value></SubObject>"
                  "<SubObject><Subindex>1A03:01</Subindex><Name>first</Name><Flag>RO</Flag><Type>UDINT</Type>"
                  "<BitSize>32</BitSize><Value>0x6030:00000000,1</Value></SubObject></Object>"
                  "</Objects></Slave></EcatNetworkInfo>");
    open(3, kProductQX3300);
    // Row 5 is 1A03; expanding it puts its members, 1A03:05 at 5:0 and 1A03:01 at 5:1, on screen.
    ASSERT_TRUE(view().expand_row(Gtk::TreePath("5"), false));
    settle();
    // Two passes, so the expected list holds the same two reads twice. The WO row, the row without
    // flags and the lower-case "rw" row are never read, and neither are the "----" entry or the
    // count form.
    pollOnePass();
    pollOnePass();
    EXPECT_EQ(reads(), (std::vector<std::string>{"KDX_GetSdoObject(3, 0x8031, 0, 0) = 0",
                                                 "KDX_GetSdoObject(3, 0x1A03, 1, 4) = 0",
                                                 "KDX_GetSdoObject(3, 0x8031, 0, 0) = 0",
                                                 "KDX_GetSdoObject(3, 0x1A03, 1, 4) = 0"}))
        << "only the entry without a size and the mapping entry, once a pass";
    EXPECT_EQ(cell("0", 3), ">4<");

    sim().clearLog();
    bool dialogRan = false;
    // The action only records that a Set Value dialog appeared and dismisses it with response -1.
    ModalAction anyDialog("Set Value", [&](Gtk::Window& window) {
        dialogRan = true;
        static_cast<Gtk::Dialog&>(window).response(-1);
    });
    // Row 4, the RW entry without a size, is left out because it would open the dialog; each
    // activated row must open nothing and read nothing.
    for (const char* row : {"0", "1", "2", "3", "5:0", "5:1"}) activate(row);
    pump(100);
    EXPECT_FALSE(dialogRan);
    EXPECT_TRUE(sdoCalls().empty()) << "nothing to edit, nothing read";
}

TEST_F(SdoListTest, EditingOffersTheSlavesValueAndShowsWhatItHoldsAfterwards)
{
    open();
    // 8012 STM Features, expanded: its first member is the operating mode, an enumeration.
    const std::string object = pathOf("8012");
    const std::string modePath = object + ":0";
    const char* const mode = modePath.c_str();
    ASSERT_TRUE(view().expand_row(Gtk::TreePath(object), false));
    // Scrolls so the member row is on screen, since only visible rows are polled.
    view().scroll_to_row(Gtk::TreePath(mode));
    settle();
    sim().clearLog();

    std::vector<std::string> offered;
    ModalAction choose("Set Value", [&](Gtk::Window&) {
        offered = {widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Dec")->get_text(),
                   widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Hex")->get_text(),
                   widget<Gtk::ComboBoxText>("IDC_Sdo_S_COMBO_SS_ENUM")->get_active_text()};
        // RADIO8 is active because the member is read with size 1.
        EXPECT_TRUE(widget<Gtk::RadioButton>("IDC_Sdo_S_RADIO8")->get_active());
        EXPECT_EQ(widget<Gtk::ComboBoxText>("IDC_Sdo_S_COMBO_SS_ENUM")->get_model()->children().size(), 3u);
        // Picks the third text, whose value is 2, which the write below carries.
        widget<Gtk::ComboBoxText>("IDC_Sdo_S_COMBO_SS_ENUM")->set_active(2);
        click("IDC_Sdo_S_OK");
    });
    activate(mode);
    ASSERT_TRUE(choose.done());
    EXPECT_EQ(offered, (std::vector<std::string>{"0", "0", "0:\"Open loop\""}));
    // The row is read before the dialog to fill it, written with the chosen 2 at size 1, then read
    // again to show what the slave holds.
    EXPECT_EQ(sdoCalls(), (std::vector<std::string>{"KDX_GetSdoObject(0, 0x8012, 1, 1) = 0",
                                                    "KDX_SetSdoObject(0, 0x8012, 1, 1, 2) = 0",
                                                    "KDX_GetSdoObject(0, 0x8012, 1, 1) = 0"}));
    EXPECT_EQ(cell(mode, 3), "2:\"Open loop with stall detection\"");
}

TEST_F(SdoListTest, EntryWithoutASizeIsReadAndWrittenWithSizeZeroInBothWindows)
{
    // QX-3145's homing speeds, 6099:01 and :02, have no bit size of their own in the dictionary.
    const struct {
        const char* window;
        const char* button;
        DialogId id;
        const char* viewId;
        const char* storeId;
        const char* leftWidth; // written with the width the dialog was opened with, size 0
        const char* chosenWidth; // written after choosing 32 bits
    } windows[] = {
        {"SDO list", "IDC_DAQ_SdoList", DialogId::SdoList, "IDC_Sdo_List_VIEW", "IDC_Sdo_List", "1000", "2000"},
        {"parameters", "IDC_DAQ_Param", DialogId::Param, "IDC_Param_List_VIEW", "IDC_Param_List", "3000", "4000"},
    };
    selectSlave(2, kProductQX3145);
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // Both windows share the CSdoTreeDlg base, so one loop body drives UpdateList and OnTimer
        // in each. A reference dynamic_cast throws if the dialog is of another type.
        auto& window = dynamic_cast<CSdoTreeDlg&>(main().dialog(w.id));
        auto* treeView = widget<Gtk::TreeView>(w.viewId);
        auto treeStore = Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(builder->get_object(w.storeId));
        click(w.button);
        window.setTimer(-1);
        Gtk::TreePath speeds;
        // Only top-level rows are scanned; 6099 is a top-level object.
        for (const auto& row : treeStore->children()) {
            Glib::ustring index;
            row.get_value(0, index);
            if (index == "6099") speeds = treeStore->get_path(row);
        }
        ASSERT_FALSE(speeds.empty());
        Gtk::TreePath switchSpeed = speeds;
        // Appending 0 turns the object's path into its first member, 6099:01.
        switchSpeed.push_back(0);
        ASSERT_TRUE(treeView->expand_row(speeds, false));
        // Centering the member keeps it on screen after the expand.
        treeView->scroll_to_row(switchSpeed, 0.5);
        settleView(*treeView);
        window.UpdateList.clear();
        sim().clearLog();
        // The same pass as pollOnePass, run on whichever window this iteration drives.
        do window.OnTimer();
        while (!window.UpdateList.empty());
        const std::vector<std::string> polled = reads();
        for (const char* read : {"KDX_GetSdoObject(2, 0x6099, 1, 0) = 0", "KDX_GetSdoObject(2, 0x6099, 2, 0) = 0"})
            EXPECT_NE(std::find(polled.begin(), polled.end(), read), polled.end()) << read << " not polled";

        auto cellText = [&] {
            Glib::ustring text;
            treeStore->get_iter(switchSpeed)->get_value(3, text);
            return std::string(text);
        };
        // The first edit keeps the width the dialog opened with, so the write carries size 0. The
        // second chooses 32 bits, so it carries size 4.
        for (const bool chooseWidth : {false, true}) {
            // The values differ in every step and window, so each expected write identifies one
            // edit.
            const char* typed = chooseWidth ? w.chosenWidth : w.leftWidth;
            const std::string shownBefore = cellText();
            std::string offered;
            ModalAction edit("Set Value", [&](Gtk::Window&) {
                offered = widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Dec")->get_text();
                if (chooseWidth) {
                    // Two steps, so that the 32-bit button toggles whichever was active.
                    widget<Gtk::RadioButton>("IDC_Sdo_S_RADIO16")->set_active(true);
                    widget<Gtk::RadioButton>("IDC_Sdo_S_RADIO32")->set_active(true);
                }
                widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Dec")->set_text(typed);
                click("IDC_Sdo_S_OK");
            });
            sim().clearLog();
            treeView->set_cursor(switchSpeed);
            treeView->row_activated(switchSpeed, *treeView->get_column(0));
            ASSERT_TRUE(edit.done());
            // For a cell like "0x...(1000)", the text after '(' is "1000)", which must equal the
            // offered "1000" plus ")".
            EXPECT_EQ(shownBefore.substr(shownBefore.find('(') + 1), offered + ")") << "offered as read";
            const std::string size = chooseWidth ? "4" : "0";
            EXPECT_EQ(sdoCalls(), (std::vector<std::string>{"KDX_GetSdoObject(2, 0x6099, 1, 0) = 0",
                                                            "KDX_SetSdoObject(2, 0x6099, 1, " + size + ", " + typed + ") = 0",
                                                            "KDX_GetSdoObject(2, 0x6099, 1, 0) = 0"}));
            EXPECT_EQ(cellText(), "0x" + hex_(std::stoul(typed)) + "(" + typed + ")");
        }
        window.close();
    }
}

TEST_F(SdoListTest, WiderWriteThanTheEntryIsRefusedAndTheRowShowsTheTruth)
{
    useDictionary(kSmallDictionary);
    open();
    ASSERT_TRUE(view().expand_row(Gtk::TreePath("1"), false));
    MessageBoxRecorder boxes;
    ModalAction widen("Set Value", [](Gtk::Window&) {
        widget<Gtk::RadioButton>("IDC_Sdo_S_RADIO32")->set_active(true);
        widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Dec")->set_text("-2");
        click("IDC_Sdo_S_OK");
    });
    activate("1:0");
    ASSERT_TRUE(widen.done());
    // Choosing 32 bits sends -2 as its 32-bit unsigned form, 4294967294, with size 4, into a
    // 16-bit member; the simulated slave answers -13.
    EXPECT_EQ(writes(), std::vector<std::string>{"KDX_SetSdoObject(0, 0x8010, 1, 4, 4294967294) = -13"});
    // Two reads: one before the dialog and one after the refused write.
    EXPECT_EQ(reads().size(), 2u);
    // The read after the refused write restores the slave's 1500 rather than the typed value.
    EXPECT_EQ(cell("1:0", 3), "0x05DC(1500)");
    pump(50);
    EXPECT_TRUE(boxes.messages().empty()) << "a failed write shows nothing";
}

TEST_F(SdoListTest, CancelWritesNothingAndReadsTheRowOnceMore)
{
    useDictionary(kSmallDictionary);
    open();
    ModalAction cancel("Set Value", [](Gtk::Window&) { click("IDC_Sdo_S_CANCEL"); });
    activate("0");
    ASSERT_TRUE(cancel.done());
    // Cancel writes nothing, yet the read after the dialog still runs, giving two identical reads.
    EXPECT_EQ(sdoCalls(), (std::vector<std::string>{"KDX_GetSdoObject(0, 0x8051, 0, 2) = 0",
                                                    "KDX_GetSdoObject(0, 0x8051, 0, 2) = 0"}));
}

TEST_F(SdoListTest, RightButtonReleaseEditsTheSelectedRow)
{
    useDictionary(kSmallDictionary);
    open();
    // With nothing selected, a right-button release must not open the dialog.
    view().get_selection()->unselect_all();
    releaseButton(3);
    EXPECT_TRUE(sdoCalls().empty()) << "no row selected";

    select("0");
    releaseButton(1);
    EXPECT_TRUE(sdoCalls().empty()) << "the left button edits nothing";

    // B1 returns the value 1 with the opened width, here 2 bytes for the 16-bit 8051.
    ModalAction write("Set Value", [](Gtk::Window&) { click("IDC_Sdo_S_BUTTON_B1"); });
    releaseButton(3);
    ASSERT_TRUE(write.done());
    EXPECT_EQ(writes(), std::vector<std::string>{"KDX_SetSdoObject(0, 0x8051, 0, 2, 1) = 0"});
    // The read after the write shows what the slave now holds.
    EXPECT_EQ(cell("0", 3), "0x0001(1)");
}

TEST_F(SdoListTest, SlaveThatStopsAnsweringIsEditedFromZero)
{
    useDictionary(kSmallDictionary);
    open();
    // One collecting tick plus one read fill row 0, the first row, 8051.
    tick(2);
    EXPECT_EQ(cell("0", 3), "0x0064(100)");
    // Reloads the network with this slave refusing SDO answers, so every read from here on fails.
    ASSERT_TRUE(sim().loadNetwork(builtInNetworkWith(kPosition, "fault=\"no-sdo-response\""))) << sim().lastError();
    std::string offered;
    ModalAction look("Set Value", [&](Gtk::Window&) {
        offered = widget<Gtk::Entry>("IDC_Sdo_S_EDIT_Dec")->get_text();
        click("IDC_Sdo_S_CANCEL");
    });
    activate("0");
    ASSERT_TRUE(look.done());
    // The failed read before the dialog leaves zero as the offered value, not the 100 shown in the
    // row.
    EXPECT_EQ(offered, "0");
    // The first read is the poll from the two ticks above, since the log was not cleared after
    // them.
    EXPECT_EQ(reads().size(), 1u + 2u) << "the read before the dialog and the one after";

    sim().clearLog();
    // Clearing the list makes the next tick collect the three rows again.
    dialog().UpdateList.clear();
    EXPECT_EQ(pollOnePass(), 1 + 3) << "each failed read still uses its tick";
    EXPECT_EQ(reads().size(), 3u);
    EXPECT_EQ(cell("0", 3), "0x0064(100)") << "failed reads leave the row as it was";
}

TEST_F(SdoListTest, StringShowingALessThanSignIsPassedOverUntilReopened)
{
    // The slave's name is escaped as &lt; in the XML, so it reaches the list as "A<B".
    ASSERT_TRUE(sim().loadNetwork("<SimNetwork><Adapter/><Adapter><Slave model=\"QX-3110\" name=\"A&lt;B\"/>"
                                  "</Adapter></SimNetwork>"));
    open();
    // Row 2 must be 1008, whose current value takes the slave's name.
    ASSERT_EQ(cell("2", 0), "1008");
    pollOnePass();
    EXPECT_EQ(cell("2", 3), "A<B");
    const auto nameReads = [&] {
        size_t count = 0;
        for (const std::string& line : reads()) count += line.find("0x1008") != std::string::npos;
        return count;
    };
    EXPECT_EQ(nameReads(), 1u);
    pollOnePass();
    pollOnePass();
    // Two more passes add no read of 1008 once its text contains '<'.
    EXPECT_EQ(nameReads(), 1u) << "its value text now holds <";

    // Clicking the button again reopens the list and rebuilds it from the file.
    click("IDC_DAQ_SdoList");
    settle();
    // Stops the timer that reopening started, so only this pass's ticks read.
    dialog().setTimer(-1);
    sim().clearLog();
    pollOnePass();
    EXPECT_EQ(nameReads(), 1u) << "reopening starts from the file's texts";
}

TEST_F(SdoListTest, OpeningAgainRebuildsTheTreeAndKeepsOneTimer)
{
    useDictionary(kSmallDictionary);
    selectSlave(kPosition, kProductQX3110);
    click("IDC_DAQ_SdoList");
    settle();
    // Waits for the live timer to fill the first row, so the rebuild below starts from a filled
    // tree.
    pumpUntil([&] { return !cell("0", 3).empty(); });
    click("IDC_DAQ_SdoList");
    // The rebuilt tree has the small dictionary's three objects, not six.
    EXPECT_EQ(store()->children().size(), 3u);
    EXPECT_EQ(cell("0", 3), "") << "a fresh tree";
    EXPECT_EQ(dialog().SdoEnumList.size(), 5u);

    dialog().close();
    EXPECT_FALSE(widget<Gtk::Window>("IDD_SDO_DIALOG")->get_visible());
    sim().clearLog();
    // A timer still running after close would issue reads within this wait.
    pump(400);
    EXPECT_TRUE(reads().empty()) << "no timer left running after the close";
}

TEST_F(SdoListTest, PollTimerReadsTheRowsOnItsOwn)
{
    useDictionary(kSmallDictionary);
    selectSlave(kPosition, kProductQX3110);
    click("IDC_DAQ_SdoList");
    // The timer is left running here; row 2, 1001, is the last of the three rows and is filled
    // without any manual tick.
    EXPECT_TRUE(pumpUntil([&] { return !cell("2", 3).empty(); }, 3000));
    EXPECT_EQ(cell("2", 3), "0x00(0)");
}

} // namespace
