/*
 * Exercises the connect dialog against a simulated EtherCAT network. Each test loads a network
 * description with sim().loadNetwork, or uses the built-in one, opens the dialog through
 * withConnectDialog (or modally through OnBnClickedDAQConnect), and drives widgets looked up in
 * the builder. It then checks three things: the slave list and adapter combo models, the selection
 * fields on main(), and the simulator's call log. MessageBoxRecorder captures every message box
 * shown meanwhile. Tests that compare calls clear the log first, so only the step under test is
 * counted.
 */
#include "CConnectDlg.h"
#include "GuiTest.h"
#include "StSlaveIdentify.h"

#include <glib/gstdio.h>

#include <algorithm>

namespace {

class ConnectDialogTest : public AppTest {
protected:
    Gtk::ComboBoxText& adapters() { return *widget<Gtk::ComboBoxText>("IDC_Adapter"); }
    // The store is fetched from the builder on every call rather than cached, so a rebuilt list is
    // always the one read.
    Glib::RefPtr<Gtk::TreeStore> slaves() { return Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(builder->get_object("IDC_LIST_Slave_Store")); }

    // Reads one column of every top-level row as text; nested rows are not visited. Tests use
    // column 0 for the slave number, 1 for the alias, 2 for the model and 3 for the version.
    std::vector<std::string> column(int number)
    {
        std::vector<std::string> texts;
        for (const auto& row : slaves()->children()) {
            Glib::ustring text;
            row.get_value(number, text);
            texts.push_back(text);
        }
        return texts;
    }

    // Column 0 of the combo's model holds the text each entry shows, so this returns the adapter
    // names in list order.
    std::vector<std::string> adapterNames()
    {
        std::vector<std::string> names;
        auto model = adapters().get_model();
        for (const auto& row : model->children()) {
            Glib::ustring name;
            row.get_value(0, name);
            names.push_back(name);
        }
        return names;
    }

    // The path "n" is the nth top-level row. Moving the cursor fires the view's selection handler,
    // which is what makes the dialog read that slave's identity.
    void selectRow(int position)
    {
        auto* view = widget<Gtk::TreeView>("IDC_LIST_Slave_Store_View");
        view->set_cursor(Gtk::TreePath(std::to_string(position)));
    }

    // The text must be in the entry before the click, because the set handler reads the entry.
    void typeAliasAndSet(const std::string& text)
    {
        widget<Gtk::Entry>("IDC_Connect_ALIAS")->set_text(text);
        click("IDC_Connect_SET_ALIAS");
    }

    std::string tempFile(const std::string& name, const std::string& content)
    {
        const std::string path = guiWorkingDirectory() + "/" + name;
        // The size is passed explicitly, so exactly content.size() bytes are written, e.g. zero
        // for the empty image in FailedDownloadShowsTheResultText.
        g_file_set_contents(path.c_str(), content.c_str(), static_cast<gssize>(content.size()), nullptr);
        return path;
    }
};

// Four adapters; only index 0 (one slave) and index 2 (two slaves) carry slaves, so index 2 is the
// highest with slaves.
const char* const kTwoAdapters = R"xml(<SimNetwork>
  <Adapter name="Port A"><Slave model="QX-3300"/></Adapter>
  <Adapter name="Port B"/>
  <Adapter name="Port C"><Slave model="QX-3110"/><Slave model="QX-3257"/></Adapter>
  <Adapter name="Port D"/>
</SimNetwork>)xml";

// Unnamed adapters with slaves only on index 2 of 0..3, used to make the list change under an open
// dialog.
const char* const kModulesOnTheThirdOfFour = R"xml(<SimNetwork>
  <Adapter/><Adapter/><Adapter><Slave model="QX-3110"/><Slave model="QX-3257"/></Adapter><Adapter/>
</SimNetwork>)xml";

// In-process only: adapter names of simnet.xml, and modules on two adapters, which one veth
// pair cannot give.
TEST_F(ConnectDialogTest, HighestAdapterWithSlavesIsScannedAndItsFirstSlaveSelected)
{
    ASSERT_TRUE(sim().loadNetwork(kTwoAdapters));
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        EXPECT_EQ(adapterNames(), (std::vector<std::string>{"Port A", "Port B", "Port C", "Port D"}));
        // Row 2 is Port C, the highest adapter that answered with slaves, although Port A also has
        // one.
        EXPECT_EQ(adapters().get_active_row_number(), 2);
        EXPECT_EQ(column(0), (std::vector<std::string>{"0", "1"}));
        EXPECT_EQ(column(2), (std::vector<std::string>{"QX-3110", "QX-3257"}));
        EXPECT_EQ(main().SelAdapter, 2);
        EXPECT_EQ(main().SlvResp, 2u);
        EXPECT_EQ(main().SelSlvNo, 0u);
        EXPECT_EQ(main().SelSlvProduct, kProductQX3110);
        EXPECT_EQ(main().SelSlvRevision, 0x10000u);

        // The lower adapter stays in the list and can be picked.
        sim().clearLog();
        // Choosing another entry rescans that adapter alone: exactly one KDX_Init(0) after the log
        // was cleared.
        adapters().set_active(0);
        EXPECT_EQ(column(2), std::vector<std::string>{"QX-3300"});
        EXPECT_EQ(main().SelAdapter, 0);
        EXPECT_EQ(main().SelSlvProduct, kProductQX3300);
        EXPECT_EQ(calls("KDX_Init"), std::vector<std::string>{"KDX_Init(0) = 0"});
    });
    // The streamed texts()[0] is only evaluated when the expectation fails, that is when at least
    // one message exists.
    EXPECT_TRUE(boxes.messages().empty()) << boxes.texts()[0];
}

TEST_F(ConnectDialogTest, ScanReadsNameVersionAliasThenTheFirstSlavesIdentity)
{
    ASSERT_TRUE(sim().loadNetwork(R"xml(<SimNetwork><Adapter name="A"><Slave model="QX-3145" alias="7"/></Adapter></SimNetwork>)xml"));
    withConnectDialog([] {});
    // Two adapter-info reads and two inits, then per slave the name, object 0x100A (the CoE
    // software version) and the alias. Last come object 0x1018 subindexes 2 and 3, the identity's
    // product code and revision, of slave 0 only.
    const std::vector<std::string> expected = {
        "KDX_GetAdapterInfo(0) = 0",          "KDX_GetAdapterInfo(0) = 0",          "KDX_Init(0) = 0",
        "KDX_Init(0) = 0",                    "KDX_GetDeviceName(0) = 0",           "KDX_GetSdoObject(0, 0x100A, 0, 4) = 0",
        "KDX_Read_Alias(0) = 0",              "KDX_Read_Alias(0) = 0",              "KDX_GetSdoObject(0, 0x1018, 2, 4) = 0",
        "KDX_GetSdoObject(0, 0x1018, 3, 4) = 0",
    };
    std::vector<std::string> log = sim().callLog();
    // The link watch may add master state queries once a slave is selected.
    log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("KDX_GetMasterState", 0) == 0; }),
              log.end());
    EXPECT_EQ(log, expected);
    EXPECT_EQ(main().SelSlvProduct, kProductQX3145);
}

TEST_F(ConnectDialogTest, NoSlaveAnywhereThenConnectKeepsTheDialogOpen)
{
    ASSERT_TRUE(sim().loadNetwork(R"xml(<SimNetwork><Adapter name="A"/><Adapter name="B"/></SimNetwork>)xml"));
    MessageBoxRecorder boxes;
    bool stillOpen = false;
    withConnectDialog([&] {
        // With no adapter having slaves, no entry is made active.
        EXPECT_EQ(adapters().get_active_row_number(), -1);
        click("IDC_Connect_OK");
        // The first box comes from the scan at opening, the second from pressing OK with nothing
        // selected.
        ASSERT_TRUE(boxes.waitFor(2));
        // running still 1 means OK did not end the dialog.
        stillOpen = main()._Connectdlg->running == 1;
    });
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Connect: No EtherCAT Slave Detected", "Connect: No EtherCAT Slave Selected"}));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(calls("KDX_StopDeviceOpTask").empty());
    EXPECT_FALSE(main().slaveSelected());
}

// In-process only: modules on two adapters, and a result of KDX_Init that only an injected
// failure gives.
TEST_F(ConnectDialogTest, PickingAnAdapterWithoutSlavesSaysSo)
{
    ASSERT_TRUE(sim().loadNetwork(kTwoAdapters));
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        // Port B has no slaves: a message, and the slave list is emptied rather than keeping Port
        // C's rows.
        adapters().set_active(1);
        ASSERT_TRUE(boxes.waitFor(1));
        EXPECT_TRUE(column(0).empty());
        // 77 has no known text, so the dialog falls back to "Unknown error code 77".
        sim().failNext("KDX_Init", 1, 77);
        adapters().set_active(3);
        ASSERT_TRUE(boxes.waitFor(2));
    });
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Connect: No EtherCAT slave found on this adapter",
                                                       "Connect: Unknown error code 77"}));
}

// The last adapter of the list is gone (unplugged after the dialog listed it), so KDX_Init
// refuses its number.
TEST_F(ConnectDialogTest, ScanFailureShowsTheResultText)
{
    ASSERT_TRUE(sim().loadNetwork(kModulesOnTheThirdOfFour)) << sim().lastError();
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        // Guards that the first scan saw the two slaves before the network shrinks.
        ASSERT_EQ(column(2).size(), 2u);
        // Three adapters now, while the combo still lists four, so index 3 no longer exists.
        ASSERT_TRUE(sim().loadNetwork(R"xml(<SimNetwork><Adapter/><Adapter/>
            <Adapter><Slave model="QX-3110"/><Slave model="QX-3257"/></Adapter></SimNetwork>)xml"))
            << sim().lastError();
        sim().clearLog();
        adapters().set_active(3);
        ASSERT_TRUE(boxes.waitFor(1));
        EXPECT_TRUE(column(0).empty());
        // The library's -3 for the missing adapter is what the message text is derived from.
        EXPECT_EQ(calls("KDX_Init"), std::vector<std::string>{"KDX_Init(3) = -3"});
    });
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Connect: Invalid adapter number"});
}

TEST_F(ConnectDialogTest, VersionIsTheSoftwareVersionTextsFirstCharacters)
{
    ASSERT_TRUE(sim().loadNetwork(R"xml(<SimNetwork><Adapter name="A">
        <Slave model="QX-3110" version="1.10"/><Slave model="QX-3140" version="1.0"/>
        <Slave model="QX-3300" version=""/><Slave model="QX-3257" version="2.05.7"/>
      </Adapter></SimNetwork>)xml"));
    // Only the first four characters are shown: "2.05.7" becomes "2.05", while shorter texts
    // appear whole.
    withConnectDialog([&] { EXPECT_EQ(column(3), (std::vector<std::string>{"1.10", "1.0", "", "2.05"})); });
}

TEST_F(ConnectDialogTest, SelectingARowReadsThatSlavesIdentity)
{
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        sim().clearLog();
        // The built-in network is used here; row 4 is its QX-3257, revision 0x20000. Only the two
        // identity reads for position 4 follow.
        selectRow(4);
        EXPECT_EQ(main().SelSlvNo, 4u);
        EXPECT_EQ(main().SelSlvProduct, kProductQX3257);
        EXPECT_EQ(main().SelSlvRevision, 0x20000u);
        EXPECT_EQ(calls("KDX_GetSdoObject"), (std::vector<std::string>{"KDX_GetSdoObject(4, 0x1018, 2, 4) = 0",
                                                                      "KDX_GetSdoObject(4, 0x1018, 3, 4) = 0"}));
    });
}

TEST_F(ConnectDialogTest, AliasIsWrittenModulo65536AndShownAsReadBack)
{
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"0x10", "16"}, {"abc", "0"}, {"70000", "4464"}, {"-1", "65535"}, {" 12 ", "12"}};
    withConnectDialog([&] {
        selectRow(1);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            sim().clearLog();
            typeAliasAndSet(c.typed);
            EXPECT_EQ(calls("KDX_Write_Alias"), std::vector<std::string>{std::string("KDX_Write_Alias(1, ") + c.written + ") = 0"});
            // Every write is followed by one read-back. Both the list cell and the entry then show
            // the read value, not the typed text.
            EXPECT_EQ(calls("KDX_Read_Alias"), std::vector<std::string>{"KDX_Read_Alias(1) = 0"});
            EXPECT_EQ(column(1)[1], c.written);
            EXPECT_EQ(widget<Gtk::Entry>("IDC_Connect_ALIAS")->get_text(), c.written);
        }
    });
}

// In-process only: a write of the alias failing while its reading works is an injected
// failure.
TEST_F(ConnectDialogTest, AliasShownIsWhatTheSlaveReportsBack)
{
    withConnectDialog([&] {
        selectRow(0);
        // The write fails with -12 but the read-back still works, so the cell keeps the slave's
        // old alias 0 instead of the typed 99.
        sim().failNext("KDX_Write_Alias", 1, -12);
        typeAliasAndSet("99");
        EXPECT_EQ(column(1)[0], "0") << "the write failed, so the slave still reports 0";
    });
}

TEST_F(ConnectDialogTest, RefreshRebuildsBothListsAndSelectsTheFirstSlave)
{
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        // Row 3 of the built-in network is its QX-3300; the refresh must move the selection away
        // from it.
        selectRow(3);
        ASSERT_EQ(main().SelSlvProduct, kProductQX3300);
        ASSERT_TRUE(sim().loadNetwork(kModulesOnTheThirdOfFour)) << sim().lastError();
        click("IDC_Connect_Refresh");
        EXPECT_EQ(adapterNames().size(), 4u);
        // Both lists come from the newly loaded network, and the selection resets to slave 0.
        EXPECT_EQ(column(2), (std::vector<std::string>{"QX-3110", "QX-3257"}));
        EXPECT_EQ(main().SelSlvNo, 0u);
        EXPECT_EQ(main().SelSlvProduct, kProductQX3110);
    });
}

TEST_F(ConnectDialogTest, ConnectStopsTheOperationTaskAndKeepsTheSelection)
{
    // ModalAction runs its body once the window with this title is shown. OnBnClickedDAQConnect
    // runs the dialog modally and only returns after OK has ended it.
    ModalAction connect("Connect to Device", [&](Gtk::Window&) {
        selectRow(2);
        // Cleared after selecting, so the compared calls are only those that OK makes.
        sim().clearLog();
        click("IDC_Connect_OK");
    });
    main().OnBnClickedDAQConnect();
    ASSERT_TRUE(connect.done());
    EXPECT_EQ(main()._Connectdlg->running, 0);
    EXPECT_EQ(main().SelSlvNo, 2u);
    EXPECT_EQ(main().SelSlvProduct, kProductQX3145);
    EXPECT_EQ(calls("KDX_StopDeviceOpTask"), std::vector<std::string>{"KDX_StopDeviceOpTask(1) = 0"});
}

TEST_F(ConnectDialogTest, FirmwareFileNameMustNameTheModel)
{
    const struct {
        const char* file;
        uint32_t product;
        // As the cases show, the name must begin with the model text exactly, case and hyphen
        // included. Any extension after it is accepted, and a product with no known model names
        // none in the refusal.
        const char* refusal; // nullptr: the download is asked for
    } cases[] = {
        {"QX-3110.efw", kProductQX3110, nullptr},
        {"QX-3110.bin", kProductQX3110, nullptr},
        {"QX-3110.v2.efw", kProductQX3110, nullptr},
        {"qx-3110.efw", kProductQX3110, "FoE: The file name must be QX-3110.efw"},
        {"QX3110.efw", kProductQX3110, "FoE: The file name must be QX-3110.efw"},
        {"QX-3140.efw", kProductQX3110, "FoE: The file name must be QX-3110.efw"},
        {"QX-3110.efw", 1234, "FoE: The file name must be .efw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " for product " + std::to_string(c.product));
        const std::string path = tempFile(c.file, "firmware");
        MessageBoxRecorder boxes;
        withConnectDialog([&] {
            // The selection fields are set directly so a product that no slave has (1234) can be
            // tried.
            main().SelSlvNo = 0;
            main().SelSlvProduct = c.product;
            sim().clearLog();
            auto chooser = answerFileChooser(path);
            click("IDC_Connect_FOE");
            ASSERT_TRUE(chooser->done());
            ASSERT_TRUE(boxes.waitFor(1));
        });
        const auto updates = calls("KDX_FirmwareUpdate");
        if (c.refusal) {
            EXPECT_EQ(boxes.texts()[0], c.refusal);
            EXPECT_TRUE(updates.empty());
        } else {
            EXPECT_EQ(updates.size(), 1u);
            // find is used because the logged line ends with the library's result, which is not
            // compared here.
            EXPECT_NE(updates.at(0).find(std::string("KDX_FirmwareUpdate(0, \"") + c.file + "\", \"" + path + "\")"),
                      std::string::npos)
                << updates.at(0);
        }
    }
}

// An empty image is refused by the device library itself.
TEST_F(ConnectDialogTest, FailedDownloadShowsTheResultText)
{
    // Zero bytes, so the library itself returns -10, shown with the error icon as "Incorrect file
    // size".
    const std::string path = tempFile("QX-3300.efw", "");
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        selectRow(3);
        auto chooser = answerFileChooser(path);
        click("IDC_Connect_FOE");
        ASSERT_TRUE(boxes.waitFor(1));
    });
    EXPECT_EQ(boxes.messages().at(0).title, "FoE");
    EXPECT_EQ(boxes.messages().at(0).text, "Incorrect file size");
    EXPECT_EQ(boxes.messages().at(0).icon, "./icon/error.png");
    const auto updates = calls("KDX_FirmwareUpdate");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], "KDX_FirmwareUpdate(3, \"QX-3300.efw\", \"" + path + "\") = -10");
}

TEST_F(ConnectDialogTest, SampleImageUpdatesTheVersionShownAfterARescan)
{
    // Virtual time lets the simulated download finish without real waiting.
    sim().useVirtualTime(true);
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        selectRow(0);
        const std::string before = column(3)[0];
        auto chooser = answerFileChooser(guiWorkingDirectory() + "/firmware/QX-3110.efw");
        click("IDC_Connect_FOE");
        ASSERT_TRUE(boxes.waitFor(1));
        // A successful download does not refresh the list; only the Refresh button rereads the
        // version.
        EXPECT_EQ(column(3)[0], before) << "the list is not rescanned after a download";
        click("IDC_Connect_Refresh");
        EXPECT_EQ(column(3)[0], "3.00");
    });
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"FoE: Update Success"});
    EXPECT_EQ(boxes.messages()[0].icon, "./icon/checked.png");
}

TEST_F(ConnectDialogTest, CancelledChooserDownloadsNothing)
{
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        // An empty answer cancels the chooser: no download call and no message box.
        auto chooser = answerFileChooser("");
        click("IDC_Connect_FOE");
        ASSERT_TRUE(chooser->done());
    });
    EXPECT_TRUE(calls("KDX_FirmwareUpdate").empty());
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(ConnectDialogTest, PathOutsideTheLibrarysEncodingIsRefused)
{
    // A folder name of non-ASCII bytes, so the chosen path cannot be passed to the library as it
    // stands.
    const std::string folder = guiWorkingDirectory() + "/\xE5\x9B\xBA\xE4\xBB\xB6";
    g_mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/QX-3110.efw";
    g_file_set_contents(path.c_str(), "firmware", -1, nullptr);
    MessageBoxRecorder boxes;
    withConnectDialog([&] {
        selectRow(0);
        auto chooser = answerFileChooser(path);
        click("IDC_Connect_FOE");
        ASSERT_TRUE(boxes.waitFor(1));
    });
    EXPECT_EQ(boxes.messages().at(0).title, "FoE");
    EXPECT_NE(boxes.messages().at(0).text.find("cannot take"), std::string::npos);
    // The refusal happens before any download call reaches the simulator.
    EXPECT_TRUE(calls("KDX_FirmwareUpdate").empty());
}

} // namespace
