/*
 * Drives BuildNetWorkInfo::run in a scratch folder whose ESI subfolder holds device descriptions,
 * and checks what it reports as well as what it leaves on disk. A run needs one description for
 * each of six slave models; if one is missing it returns -1 and reports through the parent. Broken
 * or unreadable entries throw EsiError and write failures throw runtime_error. Every failing run
 * must leave the earlier pdo, sdo and tempupload files untouched. The last test runs the
 * build-netinfo program to see the same outcomes as exit codes.
 */
#include "BuildNetWorkInfo.h"
#include "BuilderProgram.h"
#include "EsiFixture.h"
#include "ScratchDirectory.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

#include <cctype>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The three files a complete run writes; tests seed them with "earlier <name>" to detect whether a
// failed run touched them.
const Names kEarlierFiles = {"pdo", "sdo", "tempupload"};

// True only for non-empty text of digits 0-9 and A-F; lower-case a-f fails, so 1a00 is refused.
bool isUpperHex(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c) && !std::islower(c); });
}

// Four upper-case hex digits, a colon, hex digits in pairs.
bool isSubindexText(const std::string& text)
{
    // Size at least 7 and odd means four digits, the colon, then an even count of digits. So
    // 1018:01 (7) and 2000:0100 (9) pass.
    return text.size() >= 7 && text.size() % 2 == 1 && text[4] == ':' && isUpperHex(text.substr(0, 4)) &&
           isUpperHex(text.substr(5));
}

bool hasWhiteSpaceBetweenElements(const std::string& text)
{
    // Looks past spaces, tabs and line breaks after each '>', and counts whitespace only when it
    // ends at a '<'. So "<a> </a>" is caught but "<Name> x</Name>" is not.
    for (size_t close = text.find('>'); close != std::string::npos; close = text.find('>', close + 1)) {
        const size_t next = text.find_first_not_of(" \t\r\n", close + 1);
        if (next != close + 1 && next != std::string::npos && text[next] == '<') return true;
    }
    return false;
}

// Writes every fixture description under ESI/; tests then remove or rename one to open a gap.
void writeSixModels(const ScratchDirectory& folder)
{
    for (const EsiSource& source : sixModels()) folder.write("ESI/" + source.name, source.text);
}

void writeEarlierFiles(const ScratchDirectory& folder)
{
    for (const std::string& name : kEarlierFiles) folder.write(name, "earlier " + name);
}

// Checks the listing as well as the contents, so a leftover staging file also fails.
void expectEarlierFilesKept(const ScratchDirectory& folder)
{
    for (const std::string& name : kEarlierFiles) EXPECT_EQ(folder.read(name), "earlier " + name);
    EXPECT_EQ(folder.names(), (Names{"ESI", "pdo", "sdo", "tempupload"})) << "no temporary is left behind";
}

// No ESI folder at all: the run must not even create it.
TEST(BuildRun, WithoutEsiFolderFindsNothingAndWritesNothing)
{
    ScratchDirectory folder;
    RecordingParent parent;
    EXPECT_EQ(BuildNetWorkInfo().run(parent), -1);
    // Six "Failed to find" lines, one per slave starting with Slave0, plus the closing hint make
    // 7.
    ASSERT_EQ(parent.messages.size(), 7u);
    EXPECT_EQ(parent.messages.front(), "Failed to find ESI file of Slave0:QX-3110");
    EXPECT_EQ(parent.messages.back(), "Please put ESI File under ./ESI/");
    EXPECT_EQ(folder.names(), Names{});
}

// With row3.xml gone only Slave3 is reported, and nothing may be written.
TEST(BuildRun, FiveOfSixModelsLeaveTheEarlierFiles)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    fs::remove(folder.path() / "ESI/row3.xml");
    writeEarlierFiles(folder);
    RecordingParent parent;
    EXPECT_EQ(BuildNetWorkInfo().run(parent), -1);
    EXPECT_EQ(parent.messages,
              (Names{"Failed to find ESI file of Slave3:QX-3300", "Please put ESI File under ./ESI/"}));
    expectEarlierFilesKept(folder);
}

// row0.xml.bak still contains "xml" and is read, while ROW1.XML is skipped, so only Slave1 is
// missing.
TEST(BuildRun, OnlyNamesHoldingLowerCaseXmlAreReadAndEveryEntryGetsOneEventTurn)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    fs::rename(folder.path() / "ESI/row0.xml", folder.path() / "ESI/row0.xml.bak");
    fs::rename(folder.path() / "ESI/row1.xml", folder.path() / "ESI/ROW1.XML");
    folder.write("ESI/notes.txt", "not a description");
    fs::create_directory(folder.path() / "ESI/archive");
    RecordingParent parent;
    EXPECT_EQ(BuildNetWorkInfo().run(parent), -1);
    EXPECT_EQ(parent.messages,
              (Names{"Failed to find ESI file of Slave1:QX-3140", "Please put ESI File under ./ESI/"}));
    // Four other descriptions, two renamed files, notes.txt and the archive folder make 8 entries,
    // each given one turn whether it is read or not.
    EXPECT_EQ(parent.iterations, 8);
}

TEST(BuildRun, OpensNoEntryAfterTheOneThatCompletesTheSixModels)
{
    ScratchDirectory folder;
    for (int i = 0; i < 12; ++i) folder.write("ESI/entry" + std::to_string(i) + ".xml", "");
    // The listing's order is the file system's: the first six entries get the descriptions,
    // every later one is broken.
    const std::vector<EsiSource> models = sixModels();
    int position = 0;
    // Relies on ./ESI/ resolving to the scratch folder; entries are filled in listing order so the
    // sixth one listed completes the models.
    for (const fs::directory_entry& entry : fs::directory_iterator("./ESI/")) {
        const std::string name = "ESI/" + entry.path().filename().string();
        folder.write(name, position < 6 ? models[position].text : "<EtherCATInfo>");
        ++position;
    }
    RecordingParent parent;
    // Success with 6 turns means the run stopped after the sixth entry; opening any later, broken
    // entry would have thrown.
    EXPECT_EQ(BuildNetWorkInfo().run(parent), 0);
    EXPECT_EQ(parent.iterations, 6);
}

// A row-3 description holding one object whose name shows in sdo which file supplied it.
std::string ownText(const std::string& objectName)
{
    return esiDocument(deviceOf(3, "<Profile><Dictionary><Objects><Object><Index>#x2000</Index><Name>" + objectName +
                                       "</Name></Object></Objects></Dictionary></Profile>"));
}

// With row3.xml removed, both a.xml and b.xml describe that model, and the one listed first must
// win.
TEST(BuildRun, TheFileListedFirstSuppliesAModel)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    fs::remove(folder.path() / "ESI/row3.xml");
    folder.write("ESI/a.xml", ownText("from a"));
    folder.write("ESI/b.xml", ownText("from b"));
    std::string first;
    for (const fs::directory_entry& entry : fs::directory_iterator("./ESI/")) {
        const std::string name = entry.path().filename().string();
        if (first.empty() && (name == "a.xml" || name == "b.xml")) first = name;
    }
    RecordingParent parent;
    ASSERT_EQ(BuildNetWorkInfo().run(parent), 0);
    EXPECT_NE(folder.read("sdo").find(first == "a.xml" ? "from a" : "from b"), std::string::npos) << first;
}

TEST(BuildRun, WritesAsciiXmlWithoutDeclarationOrWhiteSpaceBetweenElements)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    // row3 holds UTF-8 text, and row4 below swaps the generated document's leading 38 characters
    // for an ISO-8859-1 declaration.
    folder.write("ESI/row3.xml", ownText("Drehmoment \xC3\xBC \xE2\x82\xAC"));
    // A description in ISO-8859-1: the byte FC is the letter u with diaeresis.
    folder.write("ESI/row4.xml",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                     esiDocument(deviceOf(4, "<Profile><Dictionary><Objects><Object><Index>#x2000</Index>"
                                             "<Name>Z\xFChler</Name></Object></Objects></Dictionary></Profile>"))
                         .substr(38));
    RecordingParent parent;
    ASSERT_EQ(BuildNetWorkInfo().run(parent), 0);
    EXPECT_EQ(parent.messages, Names{});
    EXPECT_EQ(folder.names(), (Names{"ESI", "pdo", "sdo", "tempupload"}));
    for (const std::string& name : kEarlierFiles) {
        const std::string text = folder.read(name);
        // Each output must start with its root and first Slave, hold only bytes 1 to 0x7E with no
        // line break, and parse again. Non-ASCII text can therefore only survive as character
        // references.
        EXPECT_EQ(text.rfind("<EcatNetworkInfo><Slave", 0), 0u) << name;
        EXPECT_FALSE(hasWhiteSpaceBetweenElements(text)) << name;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7F && c != '\n'; }))
            << name;
        pugi::xml_document reread;
        EXPECT_TRUE(reread.load_string(text.c_str())) << name;
    }
    const std::string sdo = folder.read("sdo");
    // Both source encodings must yield the same reference, &#252;.
    EXPECT_NE(sdo.find("<Name>Drehmoment &#252; &#8364;</Name>"), std::string::npos);
    EXPECT_NE(sdo.find("<Name>Z&#252;hler</Name>"), std::string::npos);
}

// A description that makes the run throw, and the prefix its EsiError message must start with.
struct BrokenFile {
    const char* label;
    std::string text;
    const char* expected;
};

TEST(BuildRun, ABrokenFileEndsTheRunAndLeavesTheEarlierFiles)
{
    // The bad-number message locates the BitSize by a path that names the Device and the Object
    // index.
    const BrokenFile cases[] = {
        {"not well-formed", "<EtherCATInfo><Vendor></EtherCATInfo>", "./ESI/broken.xml: not well-formed XML at line 1"},
        {"bad number",
         esiDocument(deviceOf(3, "<Profile><Dictionary><Objects><Object><Index>#x2000</Index><BitSize>16h</BitSize>"
                                 "</Object></Objects></Dictionary></Profile>")),
         "./ESI/broken.xml: /EtherCATInfo/Descriptions/Devices/Device[Module]/Profile/Dictionary/Objects/Object[#x2000]/BitSize: "
         "\"16h\" is not a number"},
    };
    // A new folder per case, so one case's leftovers cannot leak into the next.
    for (const BrokenFile& c : cases) {
        ScratchDirectory folder;
        writeSixModels(folder);
        fs::remove(folder.path() / "ESI/row3.xml");
        folder.write("ESI/broken.xml", c.text);
        writeEarlierFiles(folder);
        RecordingParent parent;
        // run must throw; reaching ADD_FAILURE means it returned instead.
        try {
            BuildNetWorkInfo().run(parent);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const EsiError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u) << c.label << ": " << error.what();
        }
        // A thrown error sends nothing through the parent, and the earlier files survive.
        EXPECT_EQ(parent.messages, Names{}) << c.label;
        expectEarlierFilesKept(folder);
    }
}

TEST(BuildRun, AnEntryThatCannotBeReadEndsTheRun)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    fs::remove(folder.path() / "ESI/row3.xml");
    // A directory named folder.xml passes the name rule but cannot be read as a file.
    fs::create_directories(folder.path() / "ESI/folder.xml");
    RecordingParent parent;
    try {
        BuildNetWorkInfo().run(parent);
        ADD_FAILURE() << "no error";
    } catch (const EsiError& error) {
        EXPECT_EQ(std::string(error.what()), "./ESI/folder.xml: cannot be read: not a file");
    }
}

TEST(BuildRun, AFileThatCannotBeWrittenLeavesAllEarlierFiles)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    writeEarlierFiles(folder);
    fs::create_directory(folder.path() / ".sdo.new"); // sdo cannot be staged
    RecordingParent parent;
    try {
        BuildNetWorkInfo().run(parent);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot write ./sdo", 0), 0u) << error.what();
    }
    // Removes the blocker before the listing check, so only what the run left gets compared.
    fs::remove(folder.path() / ".sdo.new");
    // All three earlier files must be unchanged, not only sdo.
    expectEarlierFilesKept(folder);
}

// What every complete run must give, whatever the descriptions: six slaves in table order,
// each with its dictionary, every index four upper-case hex digits.
void expectCompleteStructure(const ScratchDirectory& folder)
{
    // Six slaves in row order, each ProductCode and Name checked against this table.
    const StSlaveIdentify models;
    pugi::xml_document sdo;
    pugi::xml_document tempupload;
    ASSERT_TRUE(sdo.load_file((folder.path() / "sdo").c_str()));
    ASSERT_TRUE(tempupload.load_file((folder.path() / "tempupload").c_str()));
    ASSERT_EQ(sdo.select_nodes("/EcatNetworkInfo/Slave").size(), 6u);
    for (int row = 0; row < 6; ++row) {
        const pugi::xml_node slave = slaveIn(sdo, row);
        EXPECT_EQ(textAt(slave, "ProductCode"), std::to_string(models.ProductCode[row]));
        EXPECT_EQ(textAt(slave, "Name"), models.Name[row]);
        EXPECT_FALSE(slave.select_nodes("Objects/Object").empty()) << models.Name[row];
        for (const std::string& text : textsAt(slave, "Objects/Object/Index"))
            EXPECT_TRUE(text.size() == 4 && isUpperHex(text)) << models.Name[row] << ": " << text;
        for (const std::string& text : textsAt(slave, "Objects/Object/SubObject/Subindex"))
            EXPECT_TRUE(isSubindexText(text)) << models.Name[row] << ": " << text;
        // tempupload gives each Slave its row number as Position.
        EXPECT_EQ(textAt(slaveIn(tempupload, row), "Position"), std::to_string(row));
    }
}

TEST(BuildRun, CompleteRunOverTheFixtureDescriptions)
{
    ScratchDirectory folder;
    writeSixModels(folder);
    RecordingParent parent;
    ASSERT_EQ(BuildNetWorkInfo().run(parent), 0);
    expectCompleteStructure(folder);
}

TEST(BuildRun, CompleteRunOverTheProjectsEsiFiles)
{
    ScratchDirectory folder;
    // Uses the project's real ESI files instead of fixtures, and prints the messages on failure to
    // show which model lacks a file.
    ASSERT_GT(folder.copyProjectEsiFiles(), 0) << "no ESI files in the project";
    RecordingParent parent;
    ASSERT_EQ(BuildNetWorkInfo().run(parent), 0) << ::testing::PrintToString(parent.messages);
    expectCompleteStructure(folder);
}

TEST(BuildNetinfoProgram, PrintsTheMessagesAndTellsTheOutcomeByExitCode)
{
    ScratchDirectory folder;
    // The program runs in work, so descriptions go to work/ESI and outputs are listed there.
    const ProgramRun missing = runProgram(folder);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(
        missing.out.rfind("Failed to find ESI file of Slave0:QX-3110\nFailed to find ESI file of Slave1:QX-3140\n", 0),
        0u);
    // The last 33 characters are the closing hint plus its newline.
    EXPECT_EQ(missing.out.substr(missing.out.size() - 33), "Please put ESI File under ./ESI/\n");

    for (const EsiSource& source : sixModels()) folder.write("work/ESI/" + source.name, source.text);
    const ProgramRun complete = runProgram(folder);
    // A complete run exits 0 and prints nothing on either stream.
    EXPECT_EQ(complete.exitCode, 0) << complete.err;
    EXPECT_EQ(complete.out + complete.err, "");
    EXPECT_EQ(folder.names("work"), (Names{"ESI", "pdo", "sdo", "tempupload"}));

    folder.write("work/ESI/row0.xml", "<EtherCATInfo>");
    const ProgramRun broken = runProgram(folder);
    // A broken file gives exit 2 with the EsiError text on stderr, unlike 1 for missing files.
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_EQ(broken.err.rfind("./ESI/row0.xml: not well-formed XML", 0), 0u) << broken.err;
}

} // namespace
