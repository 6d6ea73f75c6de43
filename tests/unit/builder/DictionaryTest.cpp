/*
 * Checks how a build writes one model's dictionary into the sdo output. Each test wraps objects
 * and data types into the device of row 3, builds from that single document and reads back Object
 * elements by index. Object Values are checked against type, size and default forms. Record and
 * array members are checked too: sub-indices and names from the data type, values paired by
 * position with the object's Info sub-items, bit sizes, flags and enumeration texts.
 */
#include "EsiFixture.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// The sdo Slave of a generic model whose dictionary holds these objects and data types.
class Dictionary {
public:
    // Builds once in the constructor; without data types the DataTypes element is simply empty.
    explicit Dictionary(const std::string& objects, const std::string& dataTypes = std::string())
        : build_(deviceOf(3, "<Profile><Dictionary><DataTypes>" + dataTypes + "</DataTypes><Objects>" + objects +
                                 "</Objects></Dictionary></Profile>"))
    {
    }
    pugi::xml_node slave() const { return build_.sdo(3); }
    // Looks up the index as sdo writes it, four upper-case digits without #x, such as 2000.
    pugi::xml_node object(const std::string& index) const { return sdoObject(slave(), index); }

private:
    SingleDocumentBuild build_;
};

// An object at #x2000; an empty type or bit size leaves that element out, which the "no bit size"
// case relies on.
std::string object(const std::string& type, const std::string& bitSize, const std::string& rest)
{
    return "<Object><Index>#x2000</Index><Name>Value</Name>" + (type.empty() ? "" : "<Type>" + type + "</Type>") +
           (bitSize.empty() ? "" : "<BitSize>" + bitSize + "</BitSize>") + rest + "</Object>";
}

std::string info(const std::string& content) { return "<Info>" + content + "</Info>"; }
// Every Info sub-item is named s, so only its position can pair it with a member.
std::string subItem(const std::string& content)
{
    return "<SubItem><Name>s</Name><Info>" + content + "</Info></SubItem>";
}

struct ValueCase {
    const char* label;
    std::string object;
    const char* value;
};

TEST(DictionaryValues, TakeTheFormOfTheObjectsSizeTypeAndDefault)
{
    // DefaultData E803 means bytes E8 03, least significant first, giving 0x03E8(1000), and #x10
    // at 32 bits fills to 0x00000010. FFFF as INT stays the unsigned 65535. With 1 or 2 bits, or
    // no bit size, the digits are written bare, so 0A00 gives 000A. Strings drop the zero bytes,
    // so 4100420043 gives ABC. A record shows >n< from its count; count 0 gives an empty Value,
    // and a sub-item's DefaultValue #x05 is preferred over 02.
    const ValueCase cases[] = {
        {"DefaultData, least significant byte first", object("UINT", "16", info("<DefaultData>E803</DefaultData>")),
         "0x03E8(1000)"},
        {"DefaultValue after its mark", object("UDINT", "32", info("<DefaultValue>#x00000064</DefaultValue>")),
         "0x00000064(100)"},
        {"short default filled to the size", object("UDINT", "32", info("<DefaultValue>#x10</DefaultValue>")),
         "0x00000010(16)"},
        {"unsigned value of the digits", object("INT", "16", info("<DefaultData>FFFF</DefaultData>")), "0xFFFF(65535)"},
        {"letters keep their case", object("UINT", "16", info("<DefaultData>e803</DefaultData>")), "0x03e8(1000)"},
        {"DefaultData before DefaultValue",
         object("UINT", "16", info("<DefaultValue>#x5</DefaultValue><DefaultData>0700</DefaultData>")), "0x0007(7)"},
        {"one bit", object("BOOL", "1", info("<DefaultData>01</DefaultData>")), "01"},
        {"two bits", object("BIT2", "2", info("<DefaultData>03</DefaultData>")), "03"},
        {"no bit size", object("UINT", "", info("<DefaultData>0A00</DefaultData>")), "000A"},
        {"no default and no Info", object("UINT", "16", ""), "0x0000(0)"},
        {"Info without a default", object("UINT", "16", info("<MinValue>1</MinValue>")), "0"},
        {"string from hex bytes", object("STRING(3)", "24", info("<DefaultData>414243</DefaultData>")), "ABC"},
        {"string without the bytes XML cannot carry",
         object("STRING(5)", "40", info("<DefaultData>4100420043</DefaultData>")), "ABC"},
        {"string without a default of its kind", object("STRING(8)", "64", info("<MinValue>1</MinValue>")), ""},
        {"record: entry count of the first sub-item",
         object("DT2000", "48", info(subItem("<DefaultData>02</DefaultData>"))), ">2<"},
        {"record: count 1", object("DT2000", "48", info(subItem("<DefaultData>01</DefaultData>"))), ">1<"},
        {"record: count 0 is empty", object("DT2000", "48", info(subItem("<DefaultData>00</DefaultData>"))), ""},
        {"record: DefaultValue of any sub-item first",
         object("DT2000", "48",
                info(subItem("<DefaultData>02</DefaultData>") + subItem("<DefaultValue>#x05</DefaultValue>"))),
         ">5<"},
        {"record type in any case", object("dT2000", "48", info("<DefaultData>03</DefaultData>")), ">3<"},
        {"record without default", object("DT2000", "48", ""), ""},
        {"a sub-item default makes the object a record",
         object("UINT", "16", info(subItem("<DefaultData>03</DefaultData>"))), ">3<"},
    };
    for (const ValueCase& c : cases) {
        const Dictionary dictionary(c.object);
        const pugi::xml_node found = dictionary.object("2000");
        // Value must exist even when empty, so an empty text cannot come from a missing element.
        ASSERT_TRUE(found.child("Value")) << c.label << ": the Value is always written";
        EXPECT_EQ(textAt(found, "Value"), c.value) << c.label;
    }
}

TEST(DictionaryObjects, WriteIndexInUpperCaseAndAccessAsGiven)
{
    const Dictionary dictionary("<Object><Index>#x1a00</Index><Name>Mapping</Name><Flags><Access>rw</Access></Flags>"
                                "<Type>DT1A00</Type><BitSize>#x20</BitSize></Object>"
                                "<Object><Index>#x2001</Index><Name>Bare</Name></Object>");
    const pugi::xml_node mapping = dictionary.object("1A00");
    // Value comes before Type. Access rw becomes RW, and BitSize #x20 becomes #X20: upper-cased
    // but not turned into a number.
    EXPECT_EQ(childNames(mapping), (Names{"Index", "Name", "Flags", "Value", "Type", "BitSize"}));
    EXPECT_EQ(textsAt(mapping, "*"), (Names{"1A00", "Mapping", "RW", "", "DT1A00", "#X20"}));
    // Without Flags or BitSize in the description those elements are left out, yet Value and Type
    // are still written.
    EXPECT_EQ(childNames(dictionary.object("2001")), (Names{"Index", "Name", "Value", "Type"}));
}

TEST(DictionaryObjects, TakeEveryObjectOfAnObjectsElementInDocumentOrder)
{
    // Objects under Dictionary/Objects and under Extra/Objects both count, while the Object
    // directly in Info does not. Order is document order: 2000, then 1000.
    const std::string device = "<Profile><Dictionary><Objects>" + object("UINT", "16", "") +
                               "</Objects></Dictionary></Profile><Info><Object><Index>#x3000</Index></Object></Info>"
                               "<Extra><Objects><Object><Index>#x1000</Index></Object></Objects></Extra>";
    const SingleDocumentBuild build(deviceOf(3, device));
    EXPECT_EQ(textsAt(build.sdo(3), "Objects/Object/Index"), (Names{"2000", "1000"}));
}

TEST(DictionaryMembers, IdentityRecordPairsMembersWithTheInfoSubItems)
{
    const SingleDocumentBuild build(deviceOf(4, baselineBody(4)));
    const pugi::xml_node identity = sdoObject(build.sdo(4), "1018");
    // Value >4< matches the four sub-objects listed below it.
    EXPECT_EQ(textsAt(identity, "*[not(self::SubObject)]"), (Names{"1018", "Identity", "RO", ">4<", "DT1018", "144"}));
    EXPECT_EQ(textsAt(identity, "SubObject/Subindex"), (Names{"1018:01", "1018:02", "1018:03", "1018:04"}));
    const pugi::xml_node vendor = identity.child("SubObject");
    // A member's children come as Subindex, Name, Flag, Type, BitSize, Value, unlike the object's
    // order.
    EXPECT_EQ(childNames(vendor), (Names{"Subindex", "Name", "Flag", "Type", "BitSize", "Value"}));
    EXPECT_EQ(textsAt(vendor, "*"), (Names{"1018:01", "Vendor ID", "RO", "UDINT", "32", "0x00544D4C(5524812)"}));
    EXPECT_EQ(textsAt(identity, "SubObject/Value"),
              (Names{"0x00544D4C(5524812)", "0x00325754(3299156)", "0x00020000(131072)", "0x00000000(0)"}));
}

// A record type with members of 32 bits at sub-indices 1 and 2.
const char* const kTwoMembers =
    "<SubItem><SubIdx>0</SubIdx><Name>Count</Name><Type>USINT</Type><BitSize>8</BitSize></SubItem>"
    "<SubItem><SubIdx>1</SubIdx><Name>First</Name><Type>UDINT</Type><BitSize>32</BitSize></SubItem>"
    "<SubItem><SubIdx>2</SubIdx><Name>Second</Name><Type>UDINT</Type><BitSize>32</BitSize></SubItem>";

std::string recordType(const std::string& name, const std::string& members)
{
    return "<DataType><Name>" + name + "</Name>" + members + "</DataType>";
}

std::string recordObject(const std::string& index, const std::string& type, const std::string& infoItems)
{
    // A record object of 80 bits; with no items the Info element is left out entirely.
    return "<Object><Index>" + index + "</Index><Name>Record</Name><Type>" + type + "</Type><BitSize>80</BitSize>" +
           (infoItems.empty() ? "" : info(infoItems)) + "</Object>";
}

TEST(DictionaryMembers, MappingObjectsShowTheMappedEntry)
{
    // Info positions: 0 holds count 02, 1 holds bytes 10 00 41 60, and 2 holds zeros.
    const std::string items = subItem("<DefaultData>02</DefaultData>") +
                              subItem("<DefaultData>10004160</DefaultData>") +
                              subItem("<DefaultData>00000000</DefaultData>");
    const Dictionary dictionary(
        recordObject("#x1a01", "DT1A01", items) + recordObject("#x1C12", "DT1A01", items) +
            recordObject("#x1B00", "DT1A01",
                         subItem("<DefaultData>02</DefaultData>") + subItem("<DefaultValue>#x60640020</DefaultValue>")),
        recordType("DT1A01", kTwoMembers));
    // Under 1A01 the bytes form 0x60410010, shown as 0x6041:00000000,16 with 0x10 = 16 as the
    // length, and a zero word shows ----.
    EXPECT_EQ(textsAt(dictionary.object("1A01"), "SubObject/Value"), (Names{"0x6041:00000000,16", "----"}));
    // 1C12 is not shown as a mapping, so the same bytes read as the plain number
    // 0x60410010(1614872592).
    EXPECT_EQ(textsAt(dictionary.object("1C12"), "SubObject/Value"),
              (Names{"0x60410010(1614872592)", "0x00000000(0)"}));
    // #x60640020 gives 0x6064 with 0x20 = 32; the second member has no Info item and shows ----.
    EXPECT_EQ(textsAt(dictionary.object("1B00"), "SubObject/Value"), (Names{"0x6064:00000000,32", "----"}));
}

TEST(DictionaryMembers, ArePairedWithInfoSubItemsByPositionOnly)
{
    const std::string members =
        std::string(kTwoMembers) +
        "<SubItem><SubIdx>3</SubIdx><Name>Third</Name><Type>UINT</Type><BitSize>16</BitSize></SubItem>";
    // The Info names its sub-items differently: only their position counts.
    const Dictionary dictionary(
        recordObject("#x2000", "DT2000",
                     subItem("<DefaultData>03</DefaultData>") +
                         "<SubItem><Name>Third</Name><Info><DefaultValue>#x7</DefaultValue></Info></SubItem>"),
        recordType("DT2000", members));
    // Info position 1 pairs with First even though it is named Third, so #x7 gives 0x00000007(7).
    // Second and Third get zero at their own 32 and 16 bits.
    EXPECT_EQ(textsAt(dictionary.object("2000"), "SubObject/Value"),
              (Names{"0x00000007(7)", "0x00000000(0)", "0x0000(0)"}));
}

TEST(DictionaryMembers, HaveNoValueWhenTheObjectsInfoHasNoSubItem)
{
    const Dictionary dictionary(
        recordObject("#x2000", "DT2000", "") +
            "<Object><Index>#x2001</Index><Type>DT2000</Type><Info><DefaultData>0200</DefaultData></Info></Object>",
        recordType("DT2000", kTwoMembers));
    // 2000 has no Info at all, and 2001's Info has no SubItem; both still get two member
    // SubObjects but no Values.
    for (const char* index : {"2000", "2001"}) {
        EXPECT_EQ(textsAt(dictionary.object(index), "SubObject").size(), 2u) << index;
        EXPECT_TRUE(dictionary.object(index).select_nodes("SubObject/Value").empty()) << index;
    }
}

TEST(DictionaryMembers, KeepTheBitSizeOfTheMemberBeforeWhenTheyHaveNone)
{
    const std::string members =
        "<SubItem><SubIdx>0</SubIdx></SubItem><SubItem><SubIdx>1</SubIdx><Name>Inherits object</Name></SubItem>"
        "<SubItem><SubIdx>2</SubIdx><BitSize>8</BitSize></SubItem><SubItem><SubIdx>10</SubIdx></SubItem>"
        "<SubItem><SubIdx>31</SubIdx><BitSize>1</BitSize></SubItem><SubItem><SubIdx>#x100</SubIdx></SubItem>";
    const std::string items = subItem("<DefaultData>05</DefaultData>") + subItem("<DefaultData>01</DefaultData>") +
                              subItem("<DefaultData>01</DefaultData>") + subItem("<DefaultData>01</DefaultData>") +
                              subItem("<DefaultData>01</DefaultData>") + subItem("<DefaultData>01</DefaultData>");
    const Dictionary dictionary(recordObject("#x2000", "DT2000", items), recordType("DT2000", members));
    const pugi::xml_node record = dictionary.object("2000");
    // Sub-index 1 finds no size before it, so it takes the object's 80 bits, 20 hex digits. Then 2
    // has 8, 10 keeps 8, 31 has 1 and #x100 keeps 1, and each still shows 0x01(1).
    EXPECT_EQ(textsAt(record, "SubObject/Value"),
              (Names{"0x00000000000000000001(1)", "0x01(1)", "0x01(1)", "0x01(1)", "0x01(1)"}));
    // Sub-indices use an even count of upper-case digits: 10 → 0A, 31 → 1F, #x100 → 0100.
    EXPECT_EQ(textsAt(record, "SubObject/Subindex"), (Names{"2000:01", "2000:02", "2000:0A", "2000:1F", "2000:0100"}))
        << "sub-indices have an even number of digits";
    // Sub-index 2 has only SubIdx and BitSize, so its SubObject lacks Name, Flag and Type.
    EXPECT_EQ(childNames(record.child("SubObject").next_sibling()), (Names{"Subindex", "BitSize", "Value"}));
}

// An array of twelve elements from sub-index 1, then a record member at sub-index 20.
const char* const kArrayThenMember =
    "<DataType><Name>DT1C12</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
    "<SubItem><Name>Elements</Name><Type>DT1C12ARR</Type><BitSize>192</BitSize><Flags><Access>rw</Access></Flags></SubItem>"
    "<SubItem><SubIdx>20</SubIdx><Name>After</Name><Type>UINT</Type><BitSize>16</BitSize></SubItem></DataType>"
    "<DataType><Name>DT1C12ARR</Name><ArrayInfo><LBound>1</LBound><Elements>12</Elements></ArrayInfo></DataType>";

TEST(DictionaryMembers, ArraysGiveOneEntryPerElementWithTheMembersAccessOnly)
{
    // Info positions: count 0C, then 1600 for the whole array, then 3412 for After.
    const Dictionary dictionary(recordObject("#x1C12", "DT1C12",
                                             subItem("<DefaultData>0C</DefaultData>") +
                                                 subItem("<DefaultData>1600</DefaultData>") +
                                                 subItem("<DefaultData>3412</DefaultData>")),
                                kArrayThenMember);
    const pugi::xml_node array = dictionary.object("1C12");
    const Names subindices = textsAt(array, "SubObject/Subindex");
    // Twelve elements from LBound 1 give 01 to 0C, and After's SubIdx 20 gives 14, making 13 in
    // all.
    ASSERT_EQ(subindices.size(), 13u);
    EXPECT_EQ(subindices.front(), "1C12:01");
    EXPECT_EQ(subindices[11], "1C12:0C");
    EXPECT_EQ(subindices.back(), "1C12:14");
    const Names names = textsAt(array, "SubObject/Name");
    // Each name is SubIndex00 followed by the element number in decimal, so 10 gives SubIndex0010.
    EXPECT_EQ((Names{names[0], names[9], names[11], names[12]}),
              (Names{"SubIndex001", "SubIndex0010", "SubIndex0012", "After"}));
    // Array elements carry only Subindex, Name and Flag, with no Value; the Flag comes from the
    // array member's access.
    EXPECT_EQ(childNames(array.child("SubObject")), (Names{"Subindex", "Name", "Flag"}));
    EXPECT_EQ(textAt(array, "SubObject/Flag"), "RW");
    EXPECT_EQ(textAt(array, "SubObject[Name='After']/Value"), "0x1234(4660)")
        << "the array member counts as one position";
}

TEST(DictionaryMembers, ArrayWithoutAccessWritesAnEmptyFlag)
{
    const std::string types =
        "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem><SubItem><Type>DT2000ARR</Type></SubItem></DataType>"
        "<DataType><Name>DT2000ARR</Name><ArrayInfo><LBound>#x0</LBound><Elements>#x2</Elements></ArrayInfo></DataType>";
    const Dictionary dictionary(recordObject("#x2000", "DT2000", ""), types);
    // LBound #x0 and Elements #x2 are read as hex, giving sub-indices 00 and 01.
    EXPECT_EQ(textsAt(dictionary.object("2000"), "SubObject/Subindex"), (Names{"2000:00", "2000:01"}));
    EXPECT_EQ(textsAt(dictionary.object("2000"), "SubObject/Flag"), (Names{"", ""}));
}

TEST(DictionaryMembers, ArraysReachUpToSubIndexFF)
{
    const std::string types =
        "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem><SubItem><Type>DT2000ARR</Type></SubItem></DataType>"
        "<DataType><Name>DT2000ARR</Name><ArrayInfo><LBound>1</LBound><Elements>255</Elements></ArrayInfo></DataType>";
    const Dictionary dictionary(recordObject("#x2000", "DT2000", ""), types);
    const Names subindices = textsAt(dictionary.object("2000"), "SubObject/Subindex");
    ASSERT_EQ(subindices.size(), 255u);
    // 255 elements from 1 end at FF, the largest two-digit sub-index.
    EXPECT_EQ(subindices.back(), "2000:FF");
}

// An 8-bit enumerated type with texts for 0 and 2.
const char* const kModeEnum =
    "<DataType><Name>DTMODE</Name><BitSize>8</BitSize>"
    "<EnumInfo><Text>Off</Text><Enum>0</Enum></EnumInfo><EnumInfo><Text>Homing</Text><Enum>2</Enum></EnumInfo></DataType>";

TEST(DictionaryMembers, EnumeratedMembersListTheirTextsTheObjectNone)
{
    const std::string types =
        std::string(kModeEnum) +
        "<DataType><Name>DT2000</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
        "<SubItem><SubIdx>1</SubIdx><Name>Mode</Name><Type>DTMODE</Type><BitSize>8</BitSize></SubItem>"
        "<SubItem><SubIdx>2</SubIdx><Name>Plain</Name><Type>USINT</Type><BitSize>8</BitSize></SubItem></DataType>";
    const Dictionary dictionary(recordObject("#x2000", "DT2000", "") +
                                    "<Object><Index>#x2001</Index><Type>DTMODE</Type><BitSize>8</BitSize></Object>",
                                types);
    const pugi::xml_node record = dictionary.object("2000");
    // Only the DTMODE member lists its values, as number:"text", after its other children.
    EXPECT_EQ(textsAt(record, "SubObject[1]/Enum"), (Names{"0:\"Off\"", "2:\"Homing\""}));
    EXPECT_EQ(childNames(record.child("SubObject")).back(), "Enum");
    EXPECT_TRUE(record.select_nodes("SubObject[2]/Enum | Enum").empty());
    // An object whose own type is the enumeration gets neither Enum nor SubObject.
    EXPECT_TRUE(dictionary.object("2001").select_nodes(".//Enum | SubObject").empty());
}

TEST(DictionaryMembers, TheFirstDataTypeOfAName)
{
    const std::string types =
        recordType("DT2000", kTwoMembers) +
        recordType("DT2000", "<SubItem><SubIdx>0</SubIdx></SubItem><SubItem><SubIdx>9</SubIdx></SubItem>");
    const Dictionary dictionary(recordObject("#x2000", "DT2000", ""), types);
    // Of two DT2000 types, the first one's members apply, not the second's sub-index 9.
    EXPECT_EQ(textsAt(dictionary.object("2000"), "SubObject/Name"), (Names{"First", "Second"}));
}

} // namespace
