// Parameter files: the text Save writes and the name it writes it under, what Load takes
// from a file, and the files it refuses with what it says about them.
#include "ParameterFile.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh random folder holding params.sdocfg. remove_all clears the folder
// together with anything a test created in it.
class ParameterFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("sdocfg-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
        path_ = (folder_ / "params.sdocfg").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The product code defaults to the first model constant, and the file is rewritten on every
    // call.
    ParameterFileLoad load(const std::string& content, uint32_t productCode = kProductQX3110)
    {
        std::ofstream(path_, std::ios::binary) << content;
        return loadParameterFile(path_, productCode);
    }

    fs::path folder_;
    std::string path_;
};

// Subindex texts "0" and "01" and a value at the top of the unsigned 32-bit range show that
// entries round-trip as unchanged texts.
const std::vector<ParameterEntry> kTwoEntries = {{"8051", "0", "2", "100"}, {"8010", "01", "2", "4294967295"}};

TEST_F(ParameterFileTest, SaveWritesOneLineOfAsciiThatLoadReadsBack)
{
    // The product code and revision are written in decimal, so 0x10000 appears as 65536. With no
    // entries, Objects becomes the self-closed "<Objects/>".
    const std::string text = parameterFileText(kProductQX3110, 0x10000, kTwoEntries);
    EXPECT_EQ(text, "<EcatNetworkInfo><Slave><VendorID>5524812</VendorID><ProductCode>3215443</ProductCode>"
                    "<RevisionNo>65536</RevisionNo><Objects>"
                    "<Object><Index>8051</Index><SubIndex>0</SubIndex><Size>2</Size><SdovalueDec>100</SdovalueDec>"
                    "</Object><Object><Index>8010</Index><SubIndex>01</SubIndex><Size>2</Size>"
                    "<SdovalueDec>4294967295</SdovalueDec></Object></Objects></Slave></EcatNetworkInfo>");
    const ParameterFileLoad loaded = load(text);
    ASSERT_EQ(loaded.status, ParameterFileLoad::Loaded) << loaded.message;
    EXPECT_EQ(loaded.entries, kTwoEntries);

    EXPECT_EQ(parameterFileText(kProductQX3148, 0, {}),
              "<EcatNetworkInfo><Slave><VendorID>5524812</VendorID><ProductCode>826802244</ProductCode>"
              "<RevisionNo>0</RevisionNo><Objects/></Slave></EcatNetworkInfo>");
}

// The file-name part is cut at its first dot and ".sdocfg" is appended, so "a.b.txt" becomes
// "a.sdocfg". A dot in a directory name such as "data.d" is left alone.
TEST(ParameterFileName, ChosenNameUpToItsFirstDot)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/data/params.xml", "/data/params.sdocfg"},
        {"/data/a.b.txt", "/data/a.sdocfg"},
        {"/data/cfg", "/data/cfg.sdocfg"},
        {"/data/cfg.sdocfg", "/data/cfg.sdocfg"},
        {"/data.d/cfg", "/data.d/cfg.sdocfg"},
    };
    for (const auto& c : cases) EXPECT_EQ(parameterFileName(c.chosen), c.written) << c.chosen;
}

// Only the first Slave is read, and of it only the first ProductCode. Every Object inside any
// Objects element is taken in order, with its children matched by name in any order. The first of
// a repeated child wins, so Index is 8000, not 9999. An empty SubIndex loads as "", and the Object
// under Other is ignored.
TEST_F(ParameterFileTest, ReaderTakesTheFirstSlaveAndEveryObjectOfItsObjects)
{
    const ParameterFileLoad loaded =
        load("<?xml version=\"1.0\"?>\n<EcatNetworkInfo>\n"
             "  <Slave><ProductCode>3215443</ProductCode><ProductCode>1</ProductCode>\n"
             "    <Objects><Object><SdovalueDec>7</SdovalueDec><Size>1</Size><SubIndex>0</SubIndex>"
             "<Index>8000</Index><Index>9999</Index><Extra/></Object></Objects>\n"
             "    <Other><Object><Index>1</Index><SubIndex>0</SubIndex><Size>1</Size><SdovalueDec>1</SdovalueDec>"
             "</Object></Other>\n"
             "    <Objects><Object><Index>8051</Index><SubIndex/><Size>2</Size><SdovalueDec>5</SdovalueDec></Object>"
             "</Objects>\n"
             "  </Slave>\n"
             "  <Slave><ProductCode>3227731</ProductCode></Slave>\n"
             "</EcatNetworkInfo>\n");
    ASSERT_EQ(loaded.status, ParameterFileLoad::Loaded) << loaded.message;
    EXPECT_EQ(loaded.entries, (std::vector<ParameterEntry>{{"8000", "0", "1", "7"}, {"8051", "", "2", "5"}}));
}

// Every refusal starts with "Invalid File!". Parse errors add the line, a root other than
// EcatNetworkInfo adds nothing, an empty ProductCode counts as absent, and objects are counted
// from 1.
TEST_F(ParameterFileTest, MalformedFilesAreRefusedSayingWhatIsWrong)
{
    const char* const fourChildren = "<Index>8051</Index><SubIndex>0</SubIndex><Size>2</Size><SdovalueDec>1</SdovalueDec>";
    const auto withObject = [](const std::string& children) {
        return "<EcatNetworkInfo><Slave><ProductCode>3215443</ProductCode><Objects><Object>" + children +
               "</Object></Objects></Slave></EcatNetworkInfo>";
    };
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"", "Invalid File!\nThe file is not well-formed XML (line 1): No document element found."},
        {"<EcatNetworkInfo>\n<Slave>\n</EcatNetworkInfo>",
         "Invalid File!\nThe file is not well-formed XML (line 3): Start-end tags mismatch."},
        {"<EcatNetworkInfo/><EcatNetworkInfo/>",
         "Invalid File!\nThe file is not well-formed XML: more than one root element."},
        {"<SimNetwork><Slave><ProductCode>3215443</ProductCode></Slave></SimNetwork>", "Invalid File!"},
        {"<EcatNetworkInfo><Objects/></EcatNetworkInfo>", "Invalid File!\nThe file has no Slave."},
        {"<EcatNetworkInfo><Slave><Objects/></Slave></EcatNetworkInfo>", "Invalid File!\nThe Slave has no ProductCode."},
        {"<EcatNetworkInfo><Slave><ProductCode/><Objects/></Slave></EcatNetworkInfo>",
         "Invalid File!\nThe Slave has no ProductCode."},
        {withObject("<SubIndex>0</SubIndex><Size>2</Size><SdovalueDec>1</SdovalueDec>"),
         "Invalid File!\nObject number 1 has no Index."},
        {withObject("<Index>8051</Index><Size>2</Size><SdovalueDec>1</SdovalueDec>"),
         "Invalid File!\nObject number 1 has no SubIndex."},
        {withObject("<Index>8051</Index><SubIndex>0</SubIndex><SdovalueDec>1</SdovalueDec>"),
         "Invalid File!\nObject number 1 has no Size."},
        {withObject(std::string(fourChildren) + "</Object><Object><Index>8051</Index><SubIndex>0</SubIndex>"
                                                "<Size>2</Size>"),
         "Invalid File!\nObject number 2 has no SdovalueDec."},
    };
    for (const auto& c : cases) {
        const ParameterFileLoad loaded = load(c.content);
        EXPECT_EQ(loaded.status, ParameterFileLoad::Refused) << c.content;
        EXPECT_EQ(loaded.message, c.message) << c.content;
        EXPECT_TRUE(loaded.entries.empty());
    }
    // Loading the four-child sample successfully shows that each failing case above fails only
    // because of the child it leaves out.
    ASSERT_EQ(load(withObject(fourChildren)).status, ParameterFileLoad::Loaded) << "the sample itself is fine";
}

TEST_F(ParameterFileTest, PathThatIsNoFileIsRefused)
{
    const std::string folder = folder_.string();
    // A directory is refused with its own path in the message, and a path that does not exist is
    // refused as well.
    EXPECT_EQ(loadParameterFile(folder, kProductQX3110).message, "Invalid File!\n" + folder + " is not a file.");
    const std::string missing = (folder_ / "missing.sdocfg").string();
    EXPECT_EQ(loadParameterFile(missing, kProductQX3110).status, ParameterFileLoad::Refused);
}

// The ProductCode text must equal the selected model's code in decimal, so a hexadecimal form or a
// leading blank is refused even when the number is the same. The message shows the model name when
// the number is in the table. Otherwise it shows the text and the number in lowercase hexadecimal,
// with text that is not a number reading as 0x0.
TEST_F(ParameterFileTest, ProductCodeIsComparedAsText)
{
    const struct {
        const char* productCode;
        const char* shown;
    } cases[] = {
        {"3227731", "QX-3140"},       // another supported model
        {"0x311053", "QX-3110"},      // the selected model's code in hexadecimal
        {" 3215443", "QX-3110"},      // or with a blank
        {"4660", "4660 / 0x1234"},    // no model of the table
        {"cfg", "cfg / 0x0"},         // not a number
        {"0xABCDEF", "0xABCDEF / 0xabcdef"},
    };
    for (const auto& c : cases) {
        const ParameterFileLoad loaded = load(std::string("<EcatNetworkInfo><Slave><ProductCode>") + c.productCode +
                                              "</ProductCode><Objects/></Slave></EcatNetworkInfo>");
        EXPECT_EQ(loaded.status, ParameterFileLoad::Refused) << c.productCode;
        EXPECT_EQ(loaded.message, std::string("Mismatch modules!\nThis file if for Product: ") + c.shown);
    }
}

} // namespace
