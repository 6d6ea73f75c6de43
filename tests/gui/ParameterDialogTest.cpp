// The parameter window: which objects it lists per model, parameter files saved from and
// loaded into the slave, and the EEPROM store with what the virtual modules keep over a
// restart, checked on screen, in the files and in the calls that reached the network.
#include "CParamDlg.h"
#include "GuiTest.h"
#include "StSlaveIdentify.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Positions in the built-in network.
constexpr uint32_t kQX3110 = 0;
// These positions are the first argument of every logged SDO call, which is why the store
// sequences below start with 4 for kQX3257 and 2 for kQX3145.
constexpr uint32_t kQX3145 = 2;
constexpr uint32_t kQX3300 = 3;
constexpr uint32_t kQX3257 = 4;

// Builds one entry in the form the saved files use. Each argument is pasted in as text, so the
// sub-index keeps the caller's spelling ("0" or "01"). The index is hex without a prefix, as the
// log shows it ("8051" becomes 0x8051), and the value is decimal.
std::string parameterObject(const char* index, const char* subIndex, const char* size, const char* value)
{
    return std::string("<Object><Index>") + index + "</Index><SubIndex>" + subIndex + "</SubIndex><Size>" + size +
           "</Size><SdovalueDec>" + value + "</SdovalueDec></Object>";
}

// Five parameters of QX-3110; the third value does not fit in its two bytes, so the module
// keeps only its low 16 bits.
const std::string kFiveParameters = parameterObject("8051", "0", "2", "101") +
                                    parameterObject("8050", "0", "4", "40000") +
                                    parameterObject("8010", "01", "2", "70000") +
                                    parameterObject("8010", "02", "2", "700") +
                                    parameterObject("8010", "06", "2", "400");

// Wraps the entries in a single Slave element with a fixed vendor and revision. The product code
// is plain text, so cases can give it in decimal, with a 0x prefix, or empty. An empty objects
// string yields an empty Objects element, which loads as a successful file.
std::string parameterFile(const std::string& productCode, const std::string& objects)
{
    return "<EcatNetworkInfo><Slave><VendorID>5524812</VendorID><ProductCode>" + productCode +
           "</ProductCode><RevisionNo>65536</RevisionNo><Objects>" + objects +
           "</Objects></Slave></EcatNetworkInfo>";
}

// Reads the file in binary so that saved files compare byte for byte. If the file cannot be
// opened, nothing is extracted and the result is empty.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every helper works on the one main window from AppTest: the dialog through main()._Paramdlg, its
// widgets through builder ids, and network traffic through the simulator's call log, which several
// helpers filter.
class ParameterDialogTest : public AppTest {
protected:
    CParamDlg& dialog() { return *main()._Paramdlg; }
    Glib::RefPtr<Gtk::TreeStore> store()
    {
        // The model is looked up again on each call, so it shows whatever rows the dialog filled
        // at its latest opening.
        return Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(builder->get_object("IDC_Param_List"));
    }
    // The load tests read the fraction as entries handled over entries in the file. For example,
    // stopping on the third of five gives 0.6, and failing on the first gives 0.2.
    double progress() { return widget<Gtk::ProgressBar>("IDC_Param_Progress")->get_fraction(); }

    // Opens the window as its button does, with the poll timer stopped and the log cleared.
    void open(uint32_t position, uint32_t product)
    {
        selectSlave(position, product);
        click("IDC_DAQ_Param");
        // Stopping the timer keeps the window's periodic reads out of the log between a test's
        // steps. Tests that need polling start it again with setTimer(0).
        dialog().setTimer(-1);
        // Clearing here means that only calls made after opening, such as those of a load or
        // store, reach the filtered helpers.
        sim().clearLog();
    }

    std::vector<std::string> topLevelIndexTexts()
    {
        std::vector<std::string> texts;
        // Column 0 of a top-level row holds the bare index text, for example "8051".
        for (const Gtk::TreeRow& row : store()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<std::string> childIndexTexts(size_t topLevel)
    {
        std::vector<std::string> texts;
        // Rows under a top-level row carry "index:subindex" text, for example "8002:01". topLevel
        // must name an existing row.
        for (const Gtk::TreeRow& row : store()->children()[topLevel]->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            texts.push_back(text);
        }
        return texts;
    }

    // Reads and writes in the order they came, without the link watch's calls.
    std::vector<std::string> sdoCalls()
    {
        std::vector<std::string> lines;
        for (const std::string& line : sim().callLog())
            if (line.rfind("KDX_GetSdoObject", 0) == 0 || line.rfind("KDX_SetSdoObject", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // Takes every write, in log order, whatever index it went to.
    std::vector<std::string> writes() { return calls("KDX_SetSdoObject"); }

    uint32_t readValue(uint32_t position, uint16_t index, uint8_t subindex, uint16_t size)
    {
        uint32_t value = 0, abortCode = 0;
        // The read goes straight through the library rather than through the dialog, so tests see
        // the value the module holds. On failure the test is marked failed but goes on, and 0 is
        // returned.
        EXPECT_EQ(main().lib().KDX_GetSdoObject(position, index, subindex, size, value, abortCode), 0);
        return value;
    }
    void writeValue(uint32_t position, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
    {
        uint32_t abortCode = 0;
        // ASSERT_EQ inside a void helper returns only from the helper. The calling test keeps
        // running after a failed write.
        ASSERT_EQ(main().lib().KDX_SetSdoObject(position, index, subindex, size, value, abortCode), 0);
    }

    void load(const std::string& path)
    {
        // The chooser answer is queued before the click that opens it. done() stays false if the
        // button never showed a chooser, and the test reports that.
        auto chooser = answerFileChooser(path);
        click("IDC_Param_Load");
        EXPECT_TRUE(chooser->done()) << "no file chooser ran";
    }
    void save(const std::string& chosenPath, std::string* title = nullptr)
    {
        // When title is given, it receives the chooser's title, which the save test checks against
        // "Save Sdo Config".
        auto chooser = answerFileChooser(chosenPath, title);
        click("IDC_Param_Save");
        EXPECT_TRUE(chooser->done()) << "no file chooser ran";
    }

    std::string file(const std::string& name, const std::string& content)
    {
        // Files go in the current directory and overwrite any file of the same name, so a loop can
        // reuse one name for each case.
        const std::string path = (fs::current_path() / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    uint32_t masterAlState()
    {
        uint32_t link = 0, slaves = 0, alState = 0, workingCounter = 0;
        // Only the third output is returned. Store tests compare it with kAlStatePreOp to see that
        // the network is left pre-operational.
        EXPECT_EQ(main().lib().KDX_GetMasterState(link, slaves, alState, workingCounter), 0);
        return alState;
    }
};

// Accepts the seventeen first-axis indices in the set. An index starting with 68, 70 or 78 is
// first rewritten to 60 plus its last two digits. For example, "7883" is looked up as "6083" and
// "6899" as "6099", so each axis's copy of a listed index counts.
bool isCia402Parameter(const std::string& index)
{
    static const std::set<std::string> kList = {"605A", "605B", "605C", "605D", "605E", "607D",
                                                "607E", "607F", "6081", "6083", "6084", "6085",
                                                "6098", "6099", "609A", "60C5", "60C6"};
    const std::string prefix = index.substr(0, 2);
    const bool otherAxis = prefix == "68" || prefix == "70" || prefix == "78";
    // count is 0 or 1 on a std::set, so this is a membership test.
    return kList.count(otherAxis ? "60" + index.substr(2) : index) != 0;
}

TEST_F(ParameterDialogTest, ListsTheParametersOfEachModelGroup)
{
    MessageBoxRecorder boxes;
    open(kQX3110, kProductQX3110);
    EXPECT_EQ(widget<Gtk::Window>("IDD_PARAM_DIALOG")->get_title(), "Prameters");
    // QX-3110 lists exactly these eight indices, in this order.
    EXPECT_EQ(topLevelIndexTexts(),
              (std::vector<std::string>{"8000", "8010", "8012", "8020", "8021", "8030", "8050", "8051"}));

    // Opening again for another slave, without closing, refills the list from that slave's
    // dictionary.
    open(kQX3145, kProductQX3145);
    const std::vector<std::string> drive = topLevelIndexTexts();
    const std::set<std::string> shown(drive.begin(), drive.end());
    EXPECT_EQ(drive.size(), 109u);
    // The drive group shows manufacturer indices and the CiA 402 entries of every axis prefix.
    for (const char* index : {"2000", "4000", "6083", "6883", "7083", "7883", "607D", "6899"})
        EXPECT_EQ(shown.count(index), 1u) << index << " is a parameter";
    // 2030 and 4100 lie inside the 2000–4FFF range and are still not shown, so the range alone
    // does not decide what is listed.
    for (const char* index : {"6040", "6882", "2030", "4100", "5000", "1018"})
        EXPECT_EQ(shown.count(index), 0u) << index << " is not";
    for (const std::string& index : drive)
        EXPECT_TRUE((index >= "2000" && index < "5000") || isCia402Parameter(index)) << index;
    // Opening either group raises no message box.
    EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(ParameterDialogTest, RangeEdgesAndAccessOnAHandMadeDictionary)
{
    // flags is pasted in as given and may be empty, in which case the object has no access element
    // at all. Members are appended after the type.
    const auto object = [](const char* index, const char* flags, const std::string& subs = "") {
        return std::string("<Object><Index>") + index + "</Index><Name>n</Name>" + flags +
               "<Value>0x0000(0)</Value><Type>UINT</Type><BitSize>16</BitSize>" + subs + "</Object>";
    };
    // Members use the singular Flag element, while objects use Flags.
    const auto sub = [](const char* index, const char* flag) {
        return std::string("<SubObject><Subindex>") + index + "</Subindex><Name>s</Name>" + flag +
               "<Type>UINT</Type><BitSize>16</BitSize><Value>0x0000(0)</Value></SubObject>";
    };
    // The outcome is: 7FFF and 8100 fall outside the range, 8000 is read-only, and 8001 is left
    // out with one read-only member and one unflagged member. 8002, with a read-write member, is
    // listed with both members, and 8003, with no flags at all, is listed.
    useDictionary("<EcatNetworkInfo><Slave><ProductCode>3299156</ProductCode><Objects>" +
                  object("7FFF", "<Flags>RW</Flags>") + object("8000", "<Flags>RO</Flags>") +
                  object("8001", "", sub("8001:01", "<Flag>RO</Flag>") + sub("8001:02", "")) +
                  object("8002", "", sub("8002:01", "<Flag>RO</Flag>") + sub("8002:02", "<Flag>RW</Flag>")) +
                  object("8003", "") + object("80FF", "<Flags>RW</Flags>") + object("8100", "<Flags>RW</Flags>") +
                  "</Objects></Slave></EcatNetworkInfo>");
    open(kQX3257, kProductQX3257);
    EXPECT_EQ(topLevelIndexTexts(), (std::vector<std::string>{"8002", "8003", "80FF"}));
    EXPECT_EQ(childIndexTexts(0), (std::vector<std::string>{"8002:01", "8002:02"}))
        << "an object that is listed keeps its read-only members";
    // The flat list holds each listed object followed by its members, in display order.
    EXPECT_EQ(dialog().SdoEnumList, (std::vector<std::string>{"8002", "8002:01", "8002:02", "8003", "80FF"}));
}

TEST_F(ParameterDialogTest, OpeningResetsTheProgressOfTheLastLoad)
{
    open(kQX3110, kProductQX3110);
    // 3215443 is the product code that QX-3110 files carry. The same code appears in the saved and
    // loaded files of the other tests.
    const std::string path = file("one.sdocfg", parameterFile("3215443", parameterObject("8051", "0", "2", "101")));
    MessageBoxRecorder boxes;
    load(path);
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Load Parameters: Load file Success!"});
    EXPECT_EQ(progress(), 1.0);
    dialog().close();
    EXPECT_EQ(progress(), 1.0) << "the bar keeps its value until the next opening";
    // The button is clicked directly, without open(), so the slave selected earlier stays
    // selected.
    click("IDC_DAQ_Param");
    EXPECT_EQ(progress(), 0.0);
}

TEST_F(ParameterDialogTest, SaveWithASlaveThatDoesNotAnswerReportsEachRowAndWritesNoObjects)
{
    useDictionary("<EcatNetworkInfo><Slave><ProductCode>3215443</ProductCode><Objects>"
                  "<Object><Index>8051</Index><Name>delay</Name><Flags>RW</Flags><Value>0x0064(100)</Value>"
                  "<Type>UINT</Type><BitSize>16</BitSize></Object>"
                  "<Object><Index>8010</Index><Name>motor</Name><Value>&gt;2&lt;</Value><Type>DT8010</Type>"
                  "<BitSize>48</BitSize>"
                  "<SubObject><Subindex>8010:01</Subindex><Name>current</Name><Flag>RW</Flag><Type>UINT</Type>"
                  "<BitSize>16</BitSize><Value>0x05DC(1500)</Value></SubObject>"
                  "<SubObject><Subindex>8010:0A</Subindex><Name>mode</Name><Flag>RW</Flag><Type>DTMode</Type>"
                  "<BitSize>8</BitSize><Value>2:\"Homing\"</Value></SubObject>"
                  "<SubObject><Subindex>8010:0B</Subindex><Name>text</Name><Flag>RW</Flag><Type>STRING(4)</Type>"
                  "<BitSize>32</BitSize><Value>abcd</Value></SubObject></Object>"
                  "</Objects></Slave></EcatNetworkInfo>");
    // The built-in network is reloaded with this slave marked as never answering SDO requests.
    ASSERT_TRUE(sim().loadNetwork(builtInNetworkWith(kQX3110, "fault=\"no-sdo-response\""))) << sim().lastError();
    open(kQX3110, kProductQX3110);
    MessageBoxRecorder boxes;
    save((fs::current_path() / "silent.sdocfg").string());
    // A failed read does not stop the save: each readable entry is tried and reported in turn.
    // Sub-indices appear here as hex without padding (A, not 0A).
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Save Parameters: Get Sdo 8051:0 failed, ret:-12",
                                                       "Save Parameters: Get Sdo 8010:1 failed, ret:-12",
                                                       "Save Parameters: Get Sdo 8010:A failed, ret:-12"}))
        << "the count form and the string are not taken";
    // The file is still written, with the slave header and an empty Objects element.
    EXPECT_EQ(readFile("silent.sdocfg"),
              "<EcatNetworkInfo><Slave><VendorID>5524812</VendorID><ProductCode>3215443</ProductCode>"
              "<RevisionNo>65536</RevisionNo><Objects/></Slave></EcatNetworkInfo>");
}

TEST_F(ParameterDialogTest, SavedFileIsNamedAfterTheChosenNameAndLoadsBackUnchanged)
{
    open(kQX3110, kProductQX3110);
    writeValue(kQX3110, 0x8051, 0, 2, 250);
    // This write goes to sub-index 1 of 0x8012 with a size of 1, so the saved entry spells its
    // sub-index as "01".
    writeValue(kQX3110, 0x8012, 1, 1, 2); // operating mode, an enumeration
    // The log is cleared so that the reads counted below are only those the save made.
    sim().clearLog();
    MessageBoxRecorder boxes;
    std::string title;
    save((fs::current_path() / "params.xml").string(), &title);
    EXPECT_EQ(title, "Save Sdo Config");
    EXPECT_TRUE(boxes.messages().empty());
    // The chosen extension is replaced, not kept, so only params.sdocfg exists.
    ASSERT_FALSE(fs::exists("params.xml"));
    const std::string saved = readFile("params.sdocfg");
    EXPECT_NE(saved.find("<Object><Index>8051</Index><SubIndex>0</SubIndex><Size>2</Size><SdovalueDec>250"),
              std::string::npos);
    EXPECT_NE(saved.find("<Object><Index>8012</Index><SubIndex>01</SubIndex><Size>1</Size><SdovalueDec>2"),
              std::string::npos);
    // Kept to compare with the number of writes the load makes later.
    const std::vector<std::string> reads = calls("KDX_GetSdoObject");
    EXPECT_EQ(calls("KDX_SetSdoObject").size(), 0u);

    // The values are changed so that the load has something to restore.
    writeValue(kQX3110, 0x8051, 0, 2, 7);
    writeValue(kQX3110, 0x8012, 1, 1, 0);
    sim().clearLog();
    load((fs::current_path() / "params.sdocfg").string());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Load Parameters: Load file Success!"});
    EXPECT_EQ(boxes.messages().back().icon, "./icon/checked.png");
    EXPECT_EQ(readValue(kQX3110, 0x8051, 0, 2), 250u);
    EXPECT_EQ(readValue(kQX3110, 0x8012, 1, 1), 2u);
    // A load writes each entry and then reads it back. Counting the writes alone shows that each
    // saved entry was sent once.
    EXPECT_EQ(writes().size(), reads.size()) << "every saved entry written once";
    ASSERT_FALSE(writes().empty());
    // The load starts at 8000:01, the first index the window lists for QX-3110.
    EXPECT_EQ(writes().front(), "KDX_SetSdoObject(0, 0x8000, 1, 1, 0) = 0");

    // Saving again gives the same file: nothing was lost on the way.
    save((fs::current_path() / "again").string());
    // A name with no extension gets .sdocfg appended.
    EXPECT_EQ(readFile("again.sdocfg"), saved);
}

TEST_F(ParameterDialogTest, SaveThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    open(kQX3300, kProductQX3300);
    // A folder with the target name makes writing the file impossible.
    fs::create_directory("blocked.sdocfg");
    MessageBoxRecorder boxes;
    // blocked.txt becomes blocked.sdocfg, which is the folder created above.
    save((fs::current_path() / "blocked.txt").string());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].title, "Save Parameters");
    EXPECT_NE(boxes.messages()[0].text.find("blocked.sdocfg"), std::string::npos) << boxes.messages()[0].text;
    EXPECT_TRUE(fs::is_directory("blocked.sdocfg"));
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        EXPECT_EQ(entry.path().filename().string().find(".blocked"), std::string::npos) << "no temporary file left";
}

TEST_F(ParameterDialogTest, FileOfAnotherProductIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* productCode;
        const char* text;
    } cases[] = {
        {"3227731", "Mismatch modules!\nThis file if for Product: QX-3140"},
        {"0x311053", "Mismatch modules!\nThis file if for Product: QX-3110"},
        {"4660", "Mismatch modules!\nThis file if for Product: 4660 / 0x1234"},
    };
    open(kQX3110, kProductQX3110);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.productCode);
        const std::string path = file("other.sdocfg", parameterFile(c.productCode, kFiveParameters));
        MessageBoxRecorder boxes;
        load(path);
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].title, "Load Parameters");
        EXPECT_EQ(boxes.messages()[0].text, c.text);
        EXPECT_EQ(boxes.messages()[0].icon, "./icon/error.png");
        // A refused file causes no reads or writes at all, and the bar stays at zero.
        EXPECT_TRUE(sdoCalls().empty());
        EXPECT_EQ(progress(), 0.0);
    }
}

TEST_F(ParameterDialogTest, MalformedFilesAreRefusedBeforeAnythingIsWritten)
{
    const std::string good = "<Index>8051</Index><SubIndex>0</SubIndex><Size>2</Size><SdovalueDec>1</SdovalueDec>";
    const std::string cases[] = {
        "<EcatNetworkInfo><Slave><ProductCode>3215443</ProductCode><Objects>",
        "not XML at all",
        "<Parameters><Slave><ProductCode>3215443</ProductCode><Objects/></Slave></Parameters>",
        "<EcatNetworkInfo><Objects><Object>" + good + "</Object></Objects></EcatNetworkInfo>",
        "<EcatNetworkInfo><Slave><Objects><Object>" + good + "</Object></Objects></Slave></EcatNetworkInfo>",
        parameterFile("", "<Object>" + good + "</Object>"),
        parameterFile("3215443", "<Object>" + good + "</Object><Object><Index>8050</Index><SubIndex>0</SubIndex>"
                                                     "<SdovalueDec>1</SdovalueDec></Object>"),
    };
    open(kQX3110, kProductQX3110);
    for (const std::string& content : cases) {
        SCOPED_TRACE(content);
        const std::string path = file("bad.sdocfg", content);
        MessageBoxRecorder boxes;
        load(path);
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].title, "Load Parameters");
        EXPECT_EQ(boxes.messages()[0].text.rfind("Invalid File!", 0), 0u) << boxes.messages()[0].text;
        // Each case is refused with no write. Only writes are checked here, because the log keeps
        // the earlier cases' traffic.
        EXPECT_TRUE(writes().empty());
    }

    MessageBoxRecorder boxes;
    const std::string folder = fs::current_path().string();
    // getSdoList and updateSdos are called directly, without the chooser, to hand the load a
    // folder. It returns -1 and sends nothing.
    EXPECT_EQ(dialog().updateSdos(dialog().getSdoList(folder)), -1) << "a folder is no file to load";
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Load Parameters: Invalid File!\n" + folder + " is not a file."});
    EXPECT_TRUE(sdoCalls().empty());
}

TEST_F(ParameterDialogTest, FileWithoutObjectsLoadsWithoutTraffic)
{
    open(kQX3110, kProductQX3110);
    // An empty object list with the right product code is accepted.
    const std::string path = file("empty.sdocfg", parameterFile("3215443", ""));
    MessageBoxRecorder boxes;
    load(path);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Load Parameters: Load file Success!"});
    EXPECT_TRUE(sdoCalls().empty());
}

TEST_F(ParameterDialogTest, LoadStopsAtTheFirstEntryThatReadsBackDifferently)
{
    open(kQX3110, kProductQX3110);
    const std::string path = file("five.sdocfg", parameterFile("3215443", kFiveParameters));
    std::vector<double> progressSeen;
    MessageBoxRecorder boxes;
    // The bar's value is taken while the failure box is shown, that is, at the moment the load
    // stops.
    boxes.whileShown([&] { progressSeen.push_back(progress()); });
    load(path);
    // Each entry is written and then read back. The third entry's 70000 reads back as 70000 mod
    // 65536 = 4464, so the load stops there. The call itself succeeded, hence ret:0.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Load Parameters: Set Sdo 8010:01 failed, ret:0"});
    EXPECT_EQ(sdoCalls(), (std::vector<std::string>{
                              "KDX_SetSdoObject(0, 0x8051, 0, 2, 101) = 0",
                              "KDX_GetSdoObject(0, 0x8051, 0, 2) = 0",
                              "KDX_SetSdoObject(0, 0x8050, 0, 4, 40000) = 0",
                              "KDX_GetSdoObject(0, 0x8050, 0, 4) = 0",
                              "KDX_SetSdoObject(0, 0x8010, 1, 2, 70000) = 0",
                              "KDX_GetSdoObject(0, 0x8010, 1, 2) = 0",
                          }));
    // The failing entry counts as handled: 3 of 5 gives 0.6.
    EXPECT_EQ(progressSeen, std::vector<double>{0.6});
    EXPECT_EQ(progress(), 0.6) << "the bar stays at 3/5";
    EXPECT_EQ(readValue(kQX3110, 0x8051, 0, 2), 101u) << "entries written before the failure stay written";
    // 8010:02 keeps 750, not the 700 in the file.
    EXPECT_EQ(readValue(kQX3110, 0x8010, 2, 2), 750u) << "nothing after it";
}

TEST_F(ParameterDialogTest, LoadReportsAFailedWriteWithItsResult)
{
    ASSERT_TRUE(sim().loadNetwork(builtInNetworkWith(kQX3110, "fault=\"no-sdo-response\""))) << sim().lastError();
    open(kQX3110, kProductQX3110);
    const std::string path = file("five.sdocfg", parameterFile("3215443", kFiveParameters));
    MessageBoxRecorder boxes;
    load(path);
    // A failed write stops the load at once, without a read-back. Only one of the five entries was
    // handled, so the bar shows 0.2.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Load Parameters: Set Sdo 8051:0 failed, ret:-12"});
    EXPECT_EQ(sdoCalls(), std::vector<std::string>{"KDX_SetSdoObject(0, 0x8051, 0, 2, 101) = -12"});
    EXPECT_EQ(progress(), 0.2);
}

// The store sequence of each model group as it reaches the network.
const std::vector<std::string> kStoreF008 = {
    "KDX_SetSdoObject(4, 0xF008, 1, 4, 1702257011) = 0", "KDX_SetSdoObject(4, 0xF008, 4, 1, 0) = 0",
    "KDX_SetSdoObject(4, 0xF008, 4, 1, 1) = 0",          "KDX_GetSdoObject(4, 0xF008, 5, 1) = 0",
    "KDX_GetSdoObject(4, 0xF008, 5, 1) = 0",             "KDX_SetSdoObject(4, 0xF008, 3, 1, 0) = 0",
    "KDX_GetSdoObject(4, 0xF008, 5, 1) = 0",
};
const std::vector<std::string> kStore5000 = {
    "KDX_SetSdoObject(2, 0x5000, 2, 4, 0) = 0",
    "KDX_SetSdoObject(2, 0x5000, 1, 4, 0) = 0",
    "KDX_SetSdoObject(2, 0x5000, 1, 4, 1) = 0",
    "KDX_GetSdoObject(2, 0x5001, 1, 4) = 0",
};

TEST_F(ParameterDialogTest, StoreRunsTheModelsSequenceAndLeavesTheNetworkPreOperational)
{
    const struct {
        uint32_t position;
        uint32_t product;
        const std::vector<std::string>& sequence;
    } cases[] = {{kQX3257, kProductQX3257, kStoreF008}, {kQX3145, kProductQX3145, kStore5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(modelName(c.product));
        open(c.position, c.product);
        // Records are polled through their members.
        widget<Gtk::TreeView>("IDC_Param_List_VIEW")->expand_row(Gtk::TreePath("0"), false);
        // The store takes a second of network time, which the 3 s wait must cover.
        sim().useVirtualTime(true);
        // The cyclic task is started so that the store must stop it first, as the first logged
        // call shows.
        ASSERT_EQ(main().lib().KDX_StartDeviceOpTask(1, 20, 100), 0);
        // Polling is started again so the test can see whether it pauses during the store and
        // resumes after.
        dialog().setTimer(0);
        // Earlier sleeps are dropped so that only the store's wait is compared.
        testClock().sleeps.clear();
        sim().clearLog();
        MessageBoxRecorder boxes;
        click("IDC_Param_EEPROM");
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save EEPROM: Save EEPROM Success!"});
        EXPECT_EQ(boxes.messages().at(0).icon, "./icon/checked.png");
        EXPECT_EQ(testClock().sleeps, std::vector<int64_t>{3000});
        const std::vector<std::string> log = sim().callLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "KDX_StopDeviceOpTask(1) = 0");
        std::vector<std::string> sdo = sdoCalls();
        // The slice from the sequence's first call to the end of the log must equal the sequence
        // exactly. Any extra SDO call after it, from polling or from the store, fails the check.
        const auto first = std::find(sdo.begin(), sdo.end(), c.sequence.front());
        EXPECT_EQ(std::vector<std::string>(first, sdo.end()), c.sequence)
            << "nothing of the polling comes between the steps";
        EXPECT_EQ(masterAlState(), kAlStatePreOp);

        sim().clearLog();
        // Within 3000 of pumping, at least one read must appear again once the store has finished.
        EXPECT_TRUE(pumpUntil([&] { return !calls("KDX_GetSdoObject").empty(); }, 3000))
            << "the window polls again";
        // Virtual time is switched off so the next case starts from real time.
        sim().useVirtualTime(false);
    }
}

TEST_F(ParameterDialogTest, StoreClosesTheOtherWindowsThatUseSdoAndCancelsTheValueEntry)
{
    selectSlave(kQX3110, kProductQX3110);
    // The SDO list and motion windows are opened so the store has other SDO users to close.
    click("IDC_DAQ_SdoList");
    click("IDC_DAQ_Motor");
    ASSERT_TRUE(main().dialog(DialogId::Motion).isOpen());
    click("IDC_DAQ_Param");
    sim().useVirtualTime(true);
    sim().clearLog();
    MessageBoxRecorder boxes;
    // The store is started while the value entry dialog runs over the parameter window.
    ModalAction storeMeanwhile("Set Value", [](Gtk::Window&) { click("IDC_Param_EEPROM"); });
    auto* view = widget<Gtk::TreeView>("IDC_Param_List_VIEW");
    view->expand_row(Gtk::TreePath("0"), false);
    view->set_cursor(Gtk::TreePath("0:0"));
    // Activating the first member of the first row opens the value entry for 8000, the first
    // QX-3110 index.
    view->row_activated(Gtk::TreePath("0:0"), *view->get_column(0));
    ASSERT_TRUE(storeMeanwhile.done());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Save EEPROM: Save EEPROM Success!"});
    EXPECT_FALSE(main().dialog(DialogId::Motion).isOpen());
    EXPECT_FALSE(main().dialog(DialogId::SdoList).isOpen());
    EXPECT_FALSE(main().dialog(DialogId::SdoSet).isOpen());
    EXPECT_TRUE(dialog().isOpen());
    // No write reaches 0x8000, so the value entry ended without sending its value.
    for (const std::string& line : writes()) EXPECT_EQ(line.find("0x8000"), std::string::npos) << "cancelled: " << line;
    EXPECT_EQ(masterAlState(), kAlStatePreOp);
}

TEST_F(ParameterDialogTest, StoreFailuresAreReported)
{
    const struct {
        const char* fault; // of the slave in simnet.xml
        const char* text;
        size_t writes;
    } cases[] = {
        {"store-fails", "Save EEPROM: The module reported a store error (status 4)", 3},
        {"no-sdo-response", "Save EEPROM: No SDO response received", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A network with an empty first adapter and one faulty QX-3110 on the second replaces the
        // built-in one for each case.
        ASSERT_TRUE(sim().loadNetwork(std::string("<SimNetwork><Adapter/><Adapter><Slave model=\"QX-3110\" fault=\"") +
                                      c.fault + "\"/></Adapter></SimNetwork>"))
            << sim().lastError();
        open(kQX3110, kProductQX3110);
        sim().useVirtualTime(true);
        MessageBoxRecorder boxes;
        click("IDC_Param_EEPROM");
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(boxes.messages().at(0).icon, "./icon/error.png");
        EXPECT_EQ(writes().size(), c.writes);
        sim().useVirtualTime(false);
    }
}

TEST_F(ParameterDialogTest, StoreGivesUpSilentlyWhenTheNetworkStaysOperational)
{
    // The slave never leaves the operational state, so the store cannot begin.
    ASSERT_TRUE(sim().loadNetwork("<SimNetwork><Adapter/><Adapter><Slave model=\"QX-3110\" fault=\"stuck-in-op\"/>"
                                  "</Adapter></SimNetwork>"));
    open(kQX3110, kProductQX3110);
    ASSERT_EQ(main().lib().KDX_StartDeviceOpTask(1, 20, 100), 0);
    dialog().setTimer(0);
    sim().clearLog();
    MessageBoxRecorder boxes;
    click("IDC_Param_EEPROM");
    pump(50);
    // Giving up shows no box, writes nothing and never starts the 3 s wait.
    EXPECT_TRUE(boxes.messages().empty());
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(testClock().sleeps.empty());
    // The master state was asked for repeatedly before the store gave up.
    EXPECT_GT(calls("KDX_GetMasterState").size(), 10u) << "it asked until the limit";
    sim().clearLog();
    // Polling resumes after the store is abandoned, as it does after a successful store.
    EXPECT_TRUE(pumpUntil([&] { return !calls("KDX_GetSdoObject").empty(); }, 3000)) << "polling goes on";
}

TEST_F(ParameterDialogTest, StoredParametersSurviveARestartUnstoredChangesDoNot)
{
    open(kQX3110, kProductQX3110);
    sim().useVirtualTime(true);
    // Written before the store, so this value is kept in EEPROM.
    writeValue(kQX3110, 0x8051, 0, 2, 250);
    MessageBoxRecorder boxes;
    click("IDC_Param_EEPROM");
    ASSERT_EQ(boxes.texts(), std::vector<std::string>{"Save EEPROM: Save EEPROM Success!"});
    // Written after the store, so this change is held only until the restart.
    writeValue(kQX3110, 0x8050, 0, 4, 1234);

    sim().reset(); // the utility closed and started again: the modules were powered off meanwhile
    open(kQX3110, kProductQX3110);
    // The path already ends in .sdocfg, so the file is read back under the same name.
    const std::string path = (fs::current_path() / "after.sdocfg").string();
    save(path);
    const std::string saved = readFile(path);
    EXPECT_NE(saved.find("<Index>8051</Index><SubIndex>0</SubIndex><Size>2</Size><SdovalueDec>250<"),
              std::string::npos);
    // 8050 reads 51200 rather than the 1234 written after the store.
    EXPECT_NE(saved.find("<Index>8050</Index><SubIndex>0</SubIndex><Size>4</Size><SdovalueDec>51200<"),
              std::string::npos)
        << "the unstored change is gone";
}

} // namespace
