// Loading the selected model's part of the dictionary file: which Slave is taken, what each
// entry keeps of the file, and how a file that cannot be used is refused.
#include "DictionaryFile.h"
#include "SdoRow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary path, built from the test name and a random number, so runs do
// not share a file. TearDown deletes whatever is left at that path.
class DictionaryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = (fs::temp_directory_path() / ("sdo-" + name + "-" + std::to_string(std::random_device()()))).string();
    }
    void TearDown() override { fs::remove(path_); }

    // Rewrites the file on every call, so one test can load several contents in turn through the
    // same path.
    DictionaryLoad load(const std::string& content, uint32_t productCode)
    {
        std::ofstream(path_, std::ios::binary) << content;
        return loadDictionary(productCode, path_);
    }

    std::string path_;
};

// A Slave element as the builder writes it, around the given objects.
std::string slave(const char* productCode, const char* name, const std::string& objects)
{
    return std::string("<Slave><Alias>0</Alias><VendorID>5524812</VendorID><ProductCode>") + productCode +
           "</ProductCode><RevisionNo>65536</RevisionNo><Name>" + name + "</Name><Objects>" + objects +
           "</Objects></Slave>";
}

std::string file(const std::string& slaves) { return "<EcatNetworkInfo>" + slaves + "</EcatNetworkInfo>"; }

// Gives each object the Flags, Value, Type and BitSize texts that a valid entry carries; only the
// index and name vary.
std::string object(const char* index, const char* name)
{
    return std::string("<Object><Index>") + index + "</Index><Name>" + name +
           "</Name><Flags>RO</Flags><Value>0x00(0)</Value><Type>USINT</Type><BitSize>8</BitSize></Object>";
}

// Reduces a load to its objects' index texts in load order, which makes one comparison show both
// which Slave was taken and the order of its objects.
std::vector<std::string> indexTexts(const DictionaryLoad& load)
{
    std::vector<std::string> texts;
    for (const DictionaryObject& o : load.objects) texts.push_back(o.entry.index);
    return texts;
}

// The first Slave's 3300 does not match. The second Slave's "0x311053", read as hexadecimal, is
// 3215443, so it is taken despite its name. The third Slave, with the same code in decimal, is
// never reached. A code that no Slave carries gives NotSupported.
TEST_F(DictionaryFileTest, FirstSlaveWithTheProductCodeIsTakenWhateverItsRevisionOrName)
{
    const std::string content = file(slave("3300", "QX-3300", object("1000", "other model")) +
                                     slave("0x311053", "renamed", object("1001", "hexadecimal code")) +
                                     slave("3215443", "QX-3110", object("1002", "second with the code")));
    const DictionaryLoad load = this->load(content, 3215443);
    ASSERT_EQ(load.status, DictionaryLoad::Loaded);
    EXPECT_EQ(indexTexts(load), std::vector<std::string>{"1001"});

    EXPECT_EQ(this->load(content, 3300).objects.at(0).entry.name, "other model");
    EXPECT_EQ(this->load(content, 3299156).status, DictionaryLoad::NotSupported);
}

// Character references are decoded, so "&gt;4&lt;" is kept as ">4<". Elements that are absent or
// self-closed leave their fields empty rather than refusing the entry.
TEST_F(DictionaryFileTest, EntriesKeepTheirTextsAndAbsentElementsAreEmpty)
{
    const std::string objects =
        "<Object><Index>1018</Index><Name>Identity</Name><Flags>RO</Flags><Value>&gt;4&lt;</Value><Type>DT1018</Type>"
        "<BitSize>144</BitSize>"
        "<SubObject><Subindex>1018:01</Subindex><Name>Vendor ID</Name><Flag>RO</Flag><Type>UDINT</Type>"
        "<BitSize>32</BitSize><Value>0x00544D4C(5524812)</Value></SubObject>"
        "<SubObject><Subindex>1018:02</Subindex><Name>Bare</Name></SubObject></Object>"
        "<Object><Index>1A03</Index><Name>Gr&#252;n</Name><Value>----</Value></Object>"
        "<Object><Index>8000</Index><Name>Settings</Name><Value/><Type/>"
        "<SubObject><Subindex>8000:01</Subindex><Name>Mode</Name><Flag>RW</Flag><Value>0x00(0)</Value>"
        "<Type>DTMode</Type><BitSize>8</BitSize><Enum>0:\"Off\"</Enum><Enum>0x1:\"On: fast\"</Enum></SubObject>"
        "<Enum>7:\"object level\"</Enum></Object>";
    const DictionaryLoad load = this->load(file(slave("3300", "QX-3300", objects)), 3300);
    ASSERT_EQ(load.status, DictionaryLoad::Loaded) << load.reason;
    ASSERT_EQ(load.objects.size(), 3u);

    const DictionaryObject& identity = load.objects[0];
    EXPECT_EQ(identity.entry.index, "1018");
    EXPECT_EQ(identity.entry.access, "RO");
    EXPECT_EQ(identity.entry.defaultValue, ">4<");
    EXPECT_EQ(identity.entry.bitSize, "144");
    ASSERT_EQ(identity.subObjects.size(), 2u);
    EXPECT_EQ(identity.subObjects[0].index, "1018:01");
    EXPECT_EQ(identity.subObjects[0].access, "RO") << "sub-objects carry Flag, not Flags";
    EXPECT_EQ(identity.subObjects[0].defaultValue, "0x00544D4C(5524812)");
    // Joining the four fields and comparing the result with "" checks in one expectation that all
    // four are empty.
    EXPECT_EQ(identity.subObjects[1].access + identity.subObjects[1].type + identity.subObjects[1].bitSize +
                  identity.subObjects[1].defaultValue,
              "");

    const DictionaryObject& mapping = load.objects[1];
    EXPECT_EQ(mapping.entry.name, "Gr\xC3\xBCn") << "character references are decoded";
    EXPECT_EQ(mapping.entry.access + mapping.entry.type + mapping.entry.bitSize, "");
    EXPECT_TRUE(mapping.entry.enums.empty());

    // An Enum directly under Object goes to the object's own list, and those inside a SubObject go
    // to that sub-object's list, each in file order.
    const DictionaryObject& settings = load.objects[2];
    EXPECT_EQ(settings.entry.enums, std::vector<std::string>{"7:\"object level\""});
    EXPECT_EQ(settings.subObjects.at(0).enums, (std::vector<std::string>{"0:\"Off\"", "0x1:\"On: fast\""}));
}

TEST_F(DictionaryFileTest, ObjectsUnderAnyObjectsElementBelowTheSlaveCountInDocumentOrder)
{
    // Objects are gathered from every Objects element at any depth below the Slave, including one
    // nested in Extra. The Object placed directly under the Slave is skipped because no Objects
    // element encloses it.
    const std::string content = file("<Slave><ProductCode>3300</ProductCode><Objects>" + object("1000", "a") +
                                     "</Objects><Extra><Objects>" + object("2000", "b") +
                                     "</Objects></Extra><Object><Index>3000</Index>"
                                     "<Name>not below Objects</Name></Object><Objects>" +
                                     object("4000", "c") + "</Objects></Slave>");
    EXPECT_EQ(indexTexts(load(content, 3300)), (std::vector<std::string>{"1000", "2000", "4000"}));
}

TEST_F(DictionaryFileTest, SlaveWithoutObjectsLoadsEmpty)
{
    const DictionaryLoad load = this->load(file(slave("3300", "QX-3300", "")), 3300);
    EXPECT_EQ(load.status, DictionaryLoad::Loaded);
    EXPECT_TRUE(load.objects.empty());
}

// Both an absent path and a directory give NoFile, whose text asks for a network scan. A product
// no Slave carries gives the not-supported text.
TEST_F(DictionaryFileTest, MissingFileAndUnknownModelGiveTheWindowsMessages)
{
    const DictionaryLoad missing = loadDictionary(3300, path_ + "-absent");
    EXPECT_EQ(missing.status, DictionaryLoad::NoFile);
    EXPECT_EQ(loadFailureText(missing), "You have to scan slave network!");

    // The fixture's path becomes a directory only for this check and is removed again, so the
    // later load can write a file there.
    fs::create_directory(path_);
    EXPECT_EQ(loadDictionary(3300, path_).status, DictionaryLoad::NoFile) << "a folder is no dictionary file";
    fs::remove(path_);

    const DictionaryLoad unknown = load(file(slave("3300", "QX-3300", "")), 1234);
    EXPECT_EQ(loadFailureText(unknown), "Selected EtherCAT Slave is not supported!");
}

// The refusal text is the file's path followed by the reason. Parse errors name the line, and
// objects and sub-objects are counted from 1. An empty Index counts as missing, and sub-object
// messages name the object's Index. A refused load keeps no objects.
TEST_F(DictionaryFileTest, UnusableFileIsRefusedNamingWhatIsWrong)
{
    struct Case {
        std::string content;
        std::string reason; // after the file's path
    };
    const Case cases[] = {
        // not well-formed
        {"<EcatNetworkInfo>\n<Slave>\n</EcatNetworkInfo>", " is not well-formed XML (line 3): Start-end tags mismatch"},
        {"", " is not well-formed XML (line 1): No document element found"},
        // required texts of objects
        {file(slave("3300", "m", object("1000", "a") + "<Object><Name>Lost</Name></Object>")),
         ": object number 2 has no Index"},
        {file(slave("3300", "m", "<Object><Index></Index><Name>Empty</Name></Object>")),
         ": object number 1 has no Index"},
        {file(slave("3300", "m", "<Object><Index>1018</Index></Object>")), ": object number 1 (1018) has no Name"},
        // and of sub-objects
        {file(slave("3300", "m",
                    "<Object><Index>1018</Index><Name>Identity</Name><SubObject><Subindex>1018:01</Subindex>"
                    "<Name>a</Name></SubObject><SubObject><Name>b</Name></SubObject></Object>")),
         ": sub-object number 2 of object 1018 has no Subindex"},
        {file(slave("3300", "m",
                    "<Object><Index>1018</Index><Name>Identity</Name><SubObject><Subindex>1018:01</Subindex>"
                    "</SubObject></Object>")),
         ": sub-object number 1 of object 1018 has no Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const DictionaryLoad refused = load(c.content, 3300);
        EXPECT_EQ(refused.status, DictionaryLoad::Unusable);
        EXPECT_EQ(loadFailureText(refused), path_ + c.reason);
        EXPECT_TRUE(refused.objects.empty());
    }
}

// Only the selected Slave's objects are checked, so the first Slave's object without an Index does
// not stop the second Slave from loading.
TEST_F(DictionaryFileTest, AnEntryInAnotherModelDoesNotSpoilTheSelectedOne)
{
    const std::string content = file(slave("3300", "QX-3300", "<Object><Name>no index</Name></Object>") +
                                     slave("3215443", "QX-3110", object("1000", "fine")));
    EXPECT_EQ(load(content, 3215443).status, DictionaryLoad::Loaded);
}

} // namespace
