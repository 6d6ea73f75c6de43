/*
 * Unit tests for reading ESI device descriptions: how str2int reads numbers, how a network build
 * matches devices to the six model rows, and how broken or oversized descriptions end the run with
 * an EsiError naming the file and element. Documents are put together from fixture helpers such as
 * deviceOf, esiDocument and sixModels. They are then fed either through buildNetworkInfo, with a
 * RecordingParent that collects messages and counts iterations, or one file at a time through
 * NetworkInfo::addSource. Results are checked in the sdo tree and in the models' Found and SlaveDc
 * tables.
 */
#include "EsiFixture.h"
#include "EsiReading.h"

#include <gtest/gtest.h>

namespace {

// One input text and the value str2int must return for it.
struct NumberCase {
    const char* text;
    int64_t value;
};

// Surrounding whitespace is ignored, and a #x mark switches to hex wherever it stands, even when
// repeated or after digits, so "1#x0" reads as 16. Values as large as #xFFFFFFFF fit in the
// int64_t result.
TEST(Str2int, ReadsHexAfterEveryMarkAndDecimalOtherwise)
{
    const NumberCase cases[] = {
        {"12", 12},
        {" 12\n", 12},
        {"-5", -5},
        {"#x10", 16},
        {"#x1a", 26},
        {"\t#x0A00 ", 2560},
        {"#x#x10", 16},
        {"1#x0", 16},
        {"#xFFFFFFFF", 4294967295},
        {"#x31480044", 826802244},
    };
    // The text is streamed after a mismatch so that the failing case is named.
    for (const NumberCase& c : cases) EXPECT_EQ(str2int(c.text), c.value) << c.text;
}

// Each refused text raises an EsiError whose message quotes the text exactly. Refused are: a bare
// mark, the 0x prefix, hex digits without #x, trailing letters, inner spaces, a digit that is not
// hex, and a hex value wider than 64 bits.
TEST(Str2int, RefusesAnythingElse)
{
    for (const char* text : {"", " ", "#x", "0x10", "1A", "12abc", "1 2", "#x1G", "#x10000000000000000"}) {
        try {
            str2int(text);
            // Reached only if str2int returned instead of throwing.
            ADD_FAILURE() << "read " << text;
        } catch (const EsiError& error) {
            EXPECT_EQ(std::string(error.what()), "\"" + std::string(text) + "\" is not a number");
        }
    }
}

// Reads the Name child of the object with this index under the row's Slave in the sdo tree.
std::string objectName(const NetworkInfo& info, int row, const std::string& index)
{
    return sdoObject(slaveIn(info.sdo(), row), index).child_value("Name");
}

// A device body with one 16-bit UINT object at #x2000 whose Name is the given text, so a test can
// tell by that name which device was taken.
std::string namedObject(const std::string& name)
{
    return "<Profile><Dictionary><Objects><Object><Index>#x2000</Index><Name>" + name +
           "</Name><Type>UINT</Type><BitSize>16</BitSize></Object></Objects></Dictionary></Profile>";
}

// Two matching devices for row 3 in one file: the first is taken, and Found counts the row once
// rather than twice.
TEST(Matching, FirstMatchingDeviceOfAFileWins)
{
    const SingleDocumentBuild build(deviceOf(3, namedObject("first")) + deviceOf(3, namedObject("second")));
    EXPECT_EQ(objectName(build.info, 3, "2000"), "first");
    EXPECT_EQ(build.info.models().Found, (std::vector<int>{0, 0, 0, 1, 0, 0}));
}

// Row 3's own file is replaced by one whose object is named "first", and a second file for row 3
// and a broken file are appended. The build returns 0 with no message and keeps "first". The
// parent sees 6 iterations for 8 sources, and the broken file raises no error.
TEST(Matching, FirstFileWinsAndLaterFilesAreNotOpenedOnceAllAreFound)
{
    std::vector<EsiSource> sources = sixModels();
    sources[3].text = esiDocument(deviceOf(3, namedObject("first")));
    sources.push_back({"again.xml", esiDocument(deviceOf(3, namedObject("later")))});
    sources.push_back({"broken.xml", "<EtherCATInfo><Vendor>"});
    RecordingParent parent;
    NetworkInfo info;
    EXPECT_EQ(buildNetworkInfo(sources, parent, info), 0);
    EXPECT_EQ(objectName(info, 3, "2000"), "first");
    EXPECT_EQ(parent.iterations, 6);
    EXPECT_TRUE(parent.messages.empty());
}

// With no sources the build returns -1 and never iterates. It reports every row by slave number
// and model name in row order, then asks for files under ./ESI/.
TEST(Matching, NoSourcesGiveOneMessagePerModelAndTheFolderMessage)
{
    RecordingParent parent;
    NetworkInfo info;
    EXPECT_EQ(buildNetworkInfo({}, parent, info), -1);
    EXPECT_EQ(parent.messages, (std::vector<std::string>{
                                   "Failed to find ESI file of Slave0:QX-3110",
                                   "Failed to find ESI file of Slave1:QX-3140",
                                   "Failed to find ESI file of Slave2:QX-3145",
                                   "Failed to find ESI file of Slave3:QX-3300",
                                   "Failed to find ESI file of Slave4:QX-3257",
                                   "Failed to find ESI file of Slave5:QX-3148",
                                   "Please put ESI File under ./ESI/",
                               }));
    EXPECT_EQ(parent.iterations, 0);
}

// Row 4's file is replaced by a device whose RevisionNo differs, so row 4 stays unmatched. Only
// its message and the folder message appear, the build returns -1, and the row's Slave in the sdo
// tree has no children.
TEST(Matching, ARevisionThatDiffersIsNotTaken)
{
    std::vector<EsiSource> sources = sixModels();
    sources[4].text = esiDocument(deviceWithIdentity("#x00325754", "#x00010000", baselineBody(4)));
    RecordingParent parent;
    NetworkInfo info;
    EXPECT_EQ(buildNetworkInfo(sources, parent, info), -1);
    EXPECT_EQ(parent.messages, (std::vector<std::string>{"Failed to find ESI file of Slave4:QX-3257",
                                                         "Please put ESI File under ./ESI/"}));
    EXPECT_EQ(childNames(slaveIn(info.sdo(), 4)).size(), 0u) << "an unmatched row keeps an empty Slave";
}

// The first Type lacks RevisionNo and is passed over; the second gives both attributes in decimal,
// and row 3 is still found.
TEST(Matching, IdentityIsTheFirstTypeWithBothAttributesInDecimalOrHex)
{
    const std::string device = "<Device><Type ProductCode=\"3300\">no revision</Type>"
                               "<Type ProductCode=\"3300\" RevisionNo=\"65536\">QX-3300</Type></Device>";
    const SingleDocumentBuild build(device);
    EXPECT_EQ(build.info.models().Found[3], 1);
}

// Files that the scan passes over; the broken number inside shows that they are not read
// beyond the point where they are dropped.
TEST(Matching, PassesOverOtherDocumentsWithoutAMessage)
{
    // A device whose ProductCode is not a number; addSource would throw if it read it.
    const std::string brokenDevice = deviceWithIdentity("broken", "#x0", "");
    const std::pair<const char*, std::string> cases[] = {
        {"another root", "<Catalog><Vendor><Id>#x544D4C</Id></Vendor></Catalog>"},
        {"no vendor Id",
         "<EtherCATInfo><Vendor/><Descriptions><Devices>" + brokenDevice + "</Devices></Descriptions></EtherCATInfo>"},
        {"another vendor", esiDocument(brokenDevice, "#x2")},
        {"a device without identity", esiDocument("<Device><Type>QX-3300</Type></Device>")},
    };
    // No case may throw or mark any of the six rows as found.
    for (const auto& [label, text] : cases) {
        NetworkInfo info;
        EXPECT_NO_THROW(info.addSource("other.xml", text)) << label;
        EXPECT_EQ(info.models().Found, std::vector<int>(6, 0)) << label;
    }
}

// The vendor is read from the first Id whose parent is a Vendor, at any depth. The #x2 under Info
// is therefore ignored, and the nested 5524812 lets row 0 be found.
TEST(Matching, TheVendorIsTheFirstIdBelowAVendorAnywhere)
{
    const std::string text = "<EtherCATInfo><Info><Id>#x2</Id></Info><Group><Vendor><Id>5524812</Id></Vendor></Group>"
                             "<Descriptions><Devices>" +
                             deviceOf(0) + "</Devices></Descriptions></EtherCATInfo>";
    NetworkInfo info;
    info.addSource("nested.xml", text);
    EXPECT_EQ(info.models().Found[0], 1);
}

// A labelled broken document and a fragment that the EsiError message must contain.
struct BrokenCase {
    const char* label;
    std::string document;
    const char* expected; // what the error must say after the file name
};

// Wraps a device body for row 3 in a complete ESI document.
std::string generic(const std::string& body) { return esiDocument(deviceOf(3, body)); }

// A row 3 document with the given objects and data types inside one dictionary.
std::string genericObject(const std::string& object, const std::string& types = std::string())
{
    return generic("<Profile><Dictionary><DataTypes>" + types + "</DataTypes><Objects>" + object +
                   "</Objects></Dictionary></Profile>");
}

// A record type whose second member has a sub-index that is not a number.
const char* const kRecordType = "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
                                "<SubItem><SubIdx>#xZZ</SubIdx><Name>Member</Name></SubItem></DataType>";

// A record whose Elements member refers to DT2001ARR, which callers either add or leave out.
const char* const kArrayType = "<DataType><Name>DT2001</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
                               "<SubItem><Name>Elements</Name><Type>DT2001ARR</Type></SubItem></DataType>";

// Object #x2001 of type DT2001, with DT2001ARR given the lower bound and element count texts
// exactly as passed, for the bound checks.
std::string arrayObject(const std::string& lowerBound, const std::string& elements)
{
    return genericObject("<Object><Index>#x2001</Index><Type>DT2001</Type></Object>",
                         std::string(kArrayType) + "<DataType><Name>DT2001ARR</Name><ArrayInfo><LBound>" + lowerBound +
                             "</LBound><Elements>" + elements + "</Elements></ArrayInfo></DataType>");
}

TEST(BrokenDescriptions, EndTheRunWithAnErrorNamingFileAndElement)
{
    // The sub-index cases set the limits. An array from 1 with 256 elements reaches sub-index 256,
    // and one member plus 255 elements from 2 also reaches 256; both are refused as too many
    // sub-entries. A bound that cannot be a sub-index, huge or negative, is reported on LBound
    // instead.
    const BrokenCase cases[] = {
        {"vendor", esiDocument(deviceOf(3), "5524812L"),
         "/EtherCATInfo/Vendor[Kordax]/Id: \"5524812L\" is not a number"},
        {"product code", esiDocument(deviceWithIdentity("#x0CE4h", "#x10000", "")),
         "Device[Module]/Type attribute ProductCode: \"#x0CE4h\" is not a number"},
        {"revision", esiDocument(deviceWithIdentity("#xCE4", "", "")), "attribute RevisionNo: \"\" is not a number"},
        {"PDO index", generic("<Sm>Outputs</Sm><RxPdo><Index>x1600</Index></RxPdo>"), "RxPdo[x1600]/Index: \"x1600\""},
        {"excluded PDO", generic("<Sm>Inputs</Sm><TxPdo><Index>#x1A00</Index><Exclude>1A01h</Exclude></TxPdo>"),
         "TxPdo[#x1A00]/Exclude: \"1A01h\""},
        {"entry index", generic("<Sm>Inputs</Sm><TxPdo><Index>#x1A00</Index><Entry><Index/></Entry></TxPdo>"),
         "TxPdo[#x1A00]/Entry/Index: \"\" is not a number"},
        {"entry sub-index in pdo",
         generic("<Sm>Inputs</Sm><TxPdo><Index>#x1A00</Index><Entry><Index>#x6000</Index>"
                 "<SubIndex>one</SubIndex></Entry></TxPdo>"),
         "Entry[#x6000]/SubIndex: \"one\""},
        {"object bit size", genericObject("<Object><Index>#x2000</Index><BitSize>16 bits</BitSize></Object>"),
         "Object[#x2000]/BitSize: \"16 bits\" is not a number"},
        {"empty object index", genericObject("<Object><Index></Index><Name>Nameless</Name></Object>"),
         "Object[Nameless]/Index: empty text"},
        {"empty object type", genericObject("<Object><Index>#x2000</Index><Type/></Object>"),
         "Object[#x2000]/Type: empty text"},
        {"empty access", genericObject("<Object><Index>#x2000</Index><Flags><Access/></Flags></Object>"),
         "Object[#x2000]/Flags/Access: empty text"},
        {"empty default", genericObject("<Object><Index>#x2000</Index><Info><DefaultData/></Info></Object>"),
         "Object[#x2000]/Info/DefaultData: empty text"},
        {"member sub-index", genericObject("<Object><Index>#x2000</Index><Type>DT2000</Type></Object>", kRecordType),
         "DataType[DT2000]/SubItem[Member]/SubIdx: \"#xZZ\""},
        {"array type missing", genericObject("<Object><Index>#x2001</Index><Type>DT2001</Type></Object>", kArrayType),
         "SubItem[Elements]: no data type \"DT2001ARR\" for the array"},
        {"array bounds missing",
         genericObject("<Object><Index>#x2001</Index><Type>DT2001</Type></Object>",
                       std::string(kArrayType) +
                           "<DataType><Name>DT2001ARR</Name><ArrayInfo><LBound>1</LBound></ArrayInfo></DataType>"),
         "DataType[DT2001ARR]: no ArrayInfo with LBound and Elements"},
        {"array elements",
         genericObject(
             "<Object><Index>#x2001</Index><Type>DT2001</Type></Object>",
             std::string(kArrayType) +
                 "<DataType><Name>DT2001ARR</Name><ArrayInfo><LBound>1</LBound><Elements>many</Elements></ArrayInfo></DataType>"),
         "DataType[DT2001ARR]/ArrayInfo/Elements: \"many\""},
        // Numbers that would make the builder fill memory
        {"object bit size beyond any object",
         genericObject("<Object><Index>#x2000</Index><BitSize>99999999999999999</BitSize></Object>"),
         "Object[#x2000]/BitSize: bit size too large"},
        {"member bit size beyond any object",
         genericObject("<Object><Index>#x2000</Index><Type>DT2000</Type></Object>",
                       "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem><SubItem><SubIdx>1</SubIdx>"
                       "<Name>Member</Name><BitSize>65537</BitSize></SubItem></DataType>"),
         "SubItem[Member]/BitSize: bit size too large"},
        {"array lower bound beyond the sub-indices", arrayObject("9223372036854775807", "2"),
         "DataType[DT2001ARR]/ArrayInfo/LBound: not a sub-index"},
        {"negative array lower bound", arrayObject("-9223372036854775807", "-9"),
         "DataType[DT2001ARR]/ArrayInfo/LBound: not a sub-index"},
        {"array elements beyond sub-index 255", arrayObject("1", "256"), "SubItem[Elements]: too many sub-entries"},
        {"members and elements beyond sub-index 255",
         genericObject("<Object><Index>#x2001</Index><Type>DT2001</Type></Object>",
                       "<DataType><Name>DT2001</Name><SubItem><SubIdx>0</SubIdx></SubItem><SubItem><SubIdx>1</SubIdx>"
                       "<Name>Member</Name></SubItem><SubItem><Name>Elements</Name><Type>DT2001ARR</Type></SubItem>"
                       "</DataType><DataType><Name>DT2001ARR</Name><ArrayInfo><LBound>2</LBound>"
                       "<Elements>255</Elements></ArrayInfo></DataType>"),
         "SubItem[Elements]: too many sub-entries"},
        {"empty enum label",
         genericObject("<Object><Index>#x2000</Index><Type>DT2000</Type></Object>",
                       "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem><SubItem><SubIdx>1</SubIdx>"
                       "<Type>DTMODE</Type></SubItem></DataType>"
                       "<DataType><Name>DTMODE</Name><EnumInfo><Text/><Enum>0</Enum></EnumInfo></DataType>"),
         "DataType[DTMODE]/EnumInfo/Text: empty text"},
        {"channel count",
         esiDocument(deviceOf(2, "<Profile><ProfileNo>402</ProfileNo><ChannelCount>two</ChannelCount></Profile>")),
         "Profile/ChannelCount: \"two\""},
        {"slot increment",
         esiDocument(deviceOf(2, "<Profile><ProfileNo>402</ProfileNo></Profile><Slots SlotIndexIncrement=\"#x40G\"/>")),
         "Slots attribute SlotIndexIncrement: \"#x40G\""},
        {"not well-formed", "<EtherCATInfo>\n<Vendor>\n</Vendr>",
         "not well-formed XML at line 3: Start-end tags mismatch"},
        {"empty file", "", "not well-formed XML at line 1: No document element found"},
    };
    for (const BrokenCase& c : cases) {
        NetworkInfo info;
        try {
            info.addSource("./ESI/broken.xml", c.document);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const EsiError& error) {
            const std::string message = error.what();
            // rfind from position 0 returns 0 only when the message starts with the file name
            // followed by a colon.
            EXPECT_EQ(message.rfind("./ESI/broken.xml: ", 0), 0u) << c.label << ": " << message;
            // The fragment names the element path, with its Name or Index in brackets, or the
            // attribute, followed by the reason.
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.label << ": " << message;
        }
    }
}

// One object whose type has 255 members of 65536 bits each builds; 17 copies of it must fail with
// a dictionary-size error instead of filling memory.
TEST(BrokenDescriptions, ObjectsThatRepeatTheLargestTypeEndTheRunBeforeTheyFillMemory)
{
    // Every member as large as a member may be, each filled to 16384 digits: 4 MB per object.
    std::string types = "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem>";
    // Members 1 to 255, each at 65536 bits, one below the 65537 that the member bit-size case
    // refuses.
    for (int member = 1; member <= 255; ++member)
        types += "<SubItem><SubIdx>" + std::to_string(member) + "</SubIdx><BitSize>65536</BitSize></SubItem>";
    types += "</DataType>";
    const std::string object = "<Object><Index>#x2000</Index><Type>DT2000</Type>"
                               "<Info><SubItem><Info><DefaultData>01</DefaultData></Info></SubItem></Info></Object>";

    NetworkInfo one;
    one.addSource("one.xml", genericObject(object, types));
    const pugi::xml_node values = sdoObject(one.sdoSlave(3), "2000");
    // The single two-digit DefaultData still yields a Value for each of the 255 members.
    EXPECT_EQ(textsAt(values, "SubObject/Value").size(), 255u);
    // 65536 bits at four bits per hex digit give 16384 digits, after text as long as "0x(0)".
    EXPECT_EQ(textAt(values, "SubObject/Value").size(), std::string("0x(0)").size() + 16384);

    std::string objects;
    // Seventeen copies of the same object, each about 4 MB once built.
    for (int copy = 0; copy < 17; ++copy) objects += object;
    NetworkInfo many;
    try {
        many.addSource("many.xml", genericObject(objects, types));
        ADD_FAILURE() << "no error";
    } catch (const EsiError& error) {
        EXPECT_NE(std::string(error.what()).find("]: the dictionary is too large"), std::string::npos) << error.what();
    }
}

} // namespace
