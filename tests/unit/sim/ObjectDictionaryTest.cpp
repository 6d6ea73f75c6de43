// Parts of a module's dictionary that the six models do not show: write-only entries, sizes
// the description leaves out, strings written shorter than their length, and what a store
// can enumerate and set. The modules read them from their ESI description.
#include "CoeAbort.h"
#include "EsiDictionary.h"
#include "KdxResult.h"

#include <gtest/gtest.h>

namespace {

// 0x2002 is a record of two one-element arrays, 0x2003 a record without a count whose third
// member's sub-index does not fit in a byte; 0x2000 is described twice.
const char* const kSampleDescription = R"(<EtherCATInfo><Vendor><Id>#x544D4C</Id></Vendor><Descriptions><Devices>
<Device><Type ProductCode="#x2000" RevisionNo="1">Sample</Type><Profile><Dictionary>
<DataTypes>
  <DataType><Name>ARR_A</Name><BitSize>16</BitSize><ArrayInfo><LBound>1</LBound><Elements>1</Elements></ArrayInfo></DataType>
  <DataType><Name>ARR_B</Name><BitSize>16</BitSize><ArrayInfo><LBound>2</LBound><Elements>1</Elements></ArrayInfo></DataType>
  <DataType><Name>DT2002</Name><BitSize>48</BitSize>
    <SubItem><SubIdx>0</SubIdx><Name>Count</Name><Type>USINT</Type><BitSize>8</BitSize></SubItem>
    <SubItem><Name>A</Name><Type>ARR_A</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></SubItem>
    <SubItem><Name>B</Name><Type>ARR_B</Type><BitSize>16</BitSize><Flags><Access>ro</Access></Flags></SubItem>
  </DataType>
  <DataType><Name>DT2003</Name><BitSize>40</BitSize>
    <SubItem><SubIdx>0</SubIdx><Name>Count</Name><Type>USINT</Type><BitSize>8</BitSize></SubItem>
    <SubItem><SubIdx>1</SubIdx><Name>Three bits</Name><Type>BIT3</Type><BitSize>3</BitSize><Flags><Access>rw</Access></Flags></SubItem>
    <SubItem><SubIdx>3</SubIdx><Name>Word</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></SubItem>
    <SubItem><SubIdx>256</SubIdx><Name>Beyond</Name><Type>USINT</Type><BitSize>8</BitSize><Flags><Access>rw</Access></Flags></SubItem>
  </DataType>
</DataTypes>
<Objects>
  <Object><Index>#x2000</Index><Name>Write only</Name><Type>UINT</Type><BitSize>16</BitSize>
    <Info><DefaultData>0500</DefaultData></Info><Flags><Access>wo</Access></Flags></Object>
  <Object><Index>#x2001</Index><Name>Text</Name><Type>STRING(4)</Type><BitSize>32</BitSize>
    <Info><DefaultData>4142</DefaultData></Info><Flags><Access>rw</Access></Flags></Object>
  <Object><Index>#x2002</Index><Name>Arrays</Name><Type>DT2002</Type><BitSize>48</BitSize>
    <Info><SubItem><Name>Count</Name><Info><DefaultData>02</DefaultData></Info></SubItem></Info>
    <Flags><Access>rw</Access></Flags></Object>
  <Object><Index>#x2003</Index><Name>Record</Name><Type>DT2003</Type><BitSize>40</BitSize>
    <Info><SubItem><Name>Three bits</Name><Info><DefaultData>01</DefaultData></Info></SubItem></Info></Object>
  <Object><Index>#x2000</Index><Name>Again</Name><Type>USINT</Type><BitSize>8</BitSize>
    <Flags><Access>rw</Access></Flags></Object>
</Objects>
</Dictionary></Profile></Device>
</Devices></Descriptions></EtherCATInfo>)";

// Builds the dictionary of the single device in kSampleDescription. On a read failure the EXPECTs
// record it and an empty dictionary is returned, so front() is never called on an empty module
// list.
ObjectDictionary sample()
{
    EsiReadResult read = readEsiModules(kSampleDescription);
    EXPECT_TRUE(read) << read.error;
    EXPECT_EQ(read.modules.size(), 1u);
    return read.modules.empty() ? ObjectDictionary() : read.modules.front().dictionary;
}

// Result of one upload: the result code, the abort code, and at most the first four bytes as a
// little-endian number.
struct Read {
    int16_t result;
    uint32_t abortCode;
    uint32_t value;
};

Read read(const ObjectDictionary& dictionary, uint16_t index, uint8_t subindex, uint16_t size)
{
    // The 0xEE fill shows which bytes the upload left untouched.
    uint8_t bytes[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    Read r{};
    r.result = dictionary.upload(index, subindex, size, bytes, r.abortCode);
    // Only min(size, 4) bytes are assembled, so a size-0 read yields 0 whatever was uploaded;
    // uploaded bytes {0x41, 0x42, 0, 0} give 0x4241.
    for (int i = 0; i < 4 && i < size; ++i) r.value |= uint32_t{bytes[i]} << (8 * i);
    return r;
}

// Downloads every byte of the vector and returns only the abort code, which starts at 0; the
// result code is dropped.
uint32_t write(ObjectDictionary& dictionary, uint16_t index, uint8_t subindex, std::vector<uint8_t> bytes)
{
    uint32_t abortCode = 0;
    dictionary.download(index, subindex, static_cast<uint16_t>(bytes.size()), bytes.data(), abortCode);
    return abortCode;
}

// Size 0 means the entry's own length. A 16-bit entry therefore moves 2 bytes, and an entry longer
// than 32 bits is refused.
TEST(ObjectDictionaryRules, SizeZeroTakesTheEntrysOwnLengthUpToFourBytes)
{
    ObjectDictionary dictionary;
    dictionary.add(0x2000, false, {{0, DictionaryCell{16, EntryAccess::ReadWrite, false, {0x34, 0x12}}}});
    dictionary.add(0x2001, false, {{0, DictionaryCell{64, EntryAccess::ReadWrite, true, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}}}});
    dictionary.add(0x2002, false, {{0, DictionaryCell{3, EntryAccess::ReadWrite, false, {1}}}});
    const Read number = read(dictionary, 0x2000, 0, 0);
    EXPECT_EQ(number.result, kKdxOk);
    EXPECT_EQ(number.value, 0u) << "the helper reads no byte for size 0";
    uint8_t bytes[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t abortCode = 0;
    // Called directly, a size-0 upload of the 16-bit entry fills four bytes, its own two followed
    // by two zeros; bytes 4 to 7 keep 0xEE.
    EXPECT_EQ(dictionary.upload(0x2000, 0, 0, bytes, abortCode), kKdxOk);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    std::fill(bytes, bytes + 8, 0xEE);
    // 0x2001 is 64 bits, 8 bytes, which is more than four, so the upload aborts with length too
    // high and writes nothing.
    EXPECT_EQ(dictionary.upload(0x2001, 0, 0, bytes, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortLengthTooHigh);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), std::vector<uint8_t>(8, 0xEE)) << "nothing written";

    const uint8_t value[4] = {7, 0, 0xFF, 0xFF};
    // A size-0 download to the 16-bit entry takes only its 2 bytes, {7, 0}; the 0xFF 0xFF that
    // follow are ignored.
    EXPECT_EQ(dictionary.download(0x2000, 0, 0, value, abortCode), kKdxOk);
    EXPECT_EQ(dictionary.cell(0x2000, 0)->bytes, (std::vector<uint8_t>{7, 0})) << "the bytes beyond its own are left";
    const uint8_t tooWide[4] = {9, 0, 0, 0};
    // 0x2002 is 3 bits wide and holds 0 to 7, so 9 is out of range.
    EXPECT_EQ(dictionary.download(0x2002, 0, 0, tooWide, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortValueRangeExceeded);
    EXPECT_EQ(dictionary.download(0x2001, 0, 0, value, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortLengthTooHigh);
}

// 0x2000 is described twice. The first description, a 16-bit write-only entry, is kept and the
// later 8-bit read-write one is dropped, so a read aborts and a 2-byte write succeeds.
TEST(ObjectDictionaryRules, WriteOnlyEntriesAreWrittenButNotRead)
{
    ObjectDictionary dictionary = sample();
    EXPECT_EQ(read(dictionary, 0x2000, 0, 2).abortCode, kAbortReadOfWriteOnly);
    EXPECT_EQ(write(dictionary, 0x2000, 0, {9, 0}), kAbortNone);
    EXPECT_EQ(dictionary.cell(0x2000, 0)->bytes, (std::vector<uint8_t>{9, 0})) << "the first object of an index wins";
}

TEST(ObjectDictionaryRules, StringsAreWrittenUpToTheirLength)
{
    ObjectDictionary dictionary = sample();
    // The STRING(4) default 4142 gives bytes 0x41 0x42 with the rest zero, which read back as
    // 0x4241.
    EXPECT_EQ(read(dictionary, 0x2001, 0, 4).value, 0x4241u);
    EXPECT_EQ(write(dictionary, 0x2001, 0, {'X'}), kAbortNone);
    EXPECT_EQ(read(dictionary, 0x2001, 0, 4).value, 0x58u) << "the rest is cleared";
    // Five characters exceed the four of STRING(4).
    EXPECT_EQ(write(dictionary, 0x2001, 0, {'1', '2', '3', '4', '5'}), kAbortLengthTooHigh);
}

TEST(ObjectDictionaryRules, SizesTheDescriptionLeavesOut)
{
    ObjectDictionary dictionary = sample();
    // ARR_A and ARR_B each have one 16-bit element, so sub-indices 1 and 2 are 2 bytes each.
    EXPECT_EQ(read(dictionary, 0x2002, 1, 2).result, kKdxOk) << "array elements share out the array's 32 bits";
    EXPECT_EQ(read(dictionary, 0x2002, 0, 1).value, 2u);
    // The sub-indices of 0x2003 are 1, 3 and 256; 256 does not fit in a byte, so the count
    // defaults to 3.
    EXPECT_EQ(read(dictionary, 0x2003, 0, 1).value, 3u) << "no count given: the highest subindex a byte can carry";
    EXPECT_EQ(read(dictionary, 0x2003, 1, 1).value, 1u);
    EXPECT_EQ(write(dictionary, 0x2003, 1, {7}), kAbortNone) << "3 bits hold 7";
    EXPECT_EQ(write(dictionary, 0x2003, 1, {8}), kAbortValueRangeExceeded);
    EXPECT_EQ(write(dictionary, 0x2003, 0, {1}), kAbortWriteToReadOnly) << "a count without access is read-only";
}

TEST(ObjectDictionaryRules, WholeRecordPacksEntriesByTheirBits)
{
    ObjectDictionary dictionary = sample();
    ASSERT_EQ(write(dictionary, 0x2003, 1, {5}), kAbortNone);
    ASSERT_EQ(write(dictionary, 0x2003, 3, {0xFF, 0x01}), kAbortNone);
    // count 3 in 16 bits, then 101 (3 bits), then 0x01FF (16 bits)
    const Read whole = read(dictionary, 0x2003, 0, 5);
    EXPECT_EQ(whole.result, kKdxOk);
    // The count 3 fills bits 0 to 15 as 0x0003, then 5 << 16 = 0x50000 and 0x1FF << 19 =
    // 0xFF80000, which sum to 0x0FFD0003. The 35 bits need 5 bytes, of which the helper assembles
    // the first 4.
    EXPECT_EQ(whole.value, 0x0FFD0003u);
}

TEST(ObjectDictionaryStore, WritableEntriesCanBeListedAndSet)
{
    ObjectDictionary dictionary = sample();
    const std::vector<EntryAddress> writable = dictionary.writableEntries();
    // The list runs in index, then sub-index order. 0x2002:2 is read-only, 0x2003:0 has no access,
    // and sub-index 256 does not fit a byte, so none of them appear; the write-only 0x2000 does.
    const std::vector<EntryAddress> expected = {{0x2000, 0}, {0x2001, 0}, {0x2002, 0},
                                                {0x2002, 1}, {0x2003, 1}, {0x2003, 3}};
    EXPECT_EQ(writable, expected);
    // setRawBytes needs exactly the entry's size, 2 bytes for the 16-bit Word, and stores them as
    // given, so {0x34, 0x12} reads back as 0x1234.
    EXPECT_TRUE(dictionary.setRawBytes(0x2003, 3, {0x34, 0x12}));
    EXPECT_EQ(read(dictionary, 0x2003, 3, 2).value, 0x1234u);
    EXPECT_FALSE(dictionary.setRawBytes(0x2003, 3, {1})) << "bytes of another size";
    EXPECT_FALSE(dictionary.setRawBytes(0x2003, 2, {1, 2})) << "no such entry";
    // The refused sets leave the count at its default of 3.
    EXPECT_EQ(dictionary.cell(0x2003, 0x00)->bytes, std::vector<uint8_t>{3});
}

// A description the modules cannot use is refused whole, naming the device, the object and
// the element.
TEST(EsiReading, RefusalsNameWhereTheDescriptionIsWrong)
{
    struct Case {
        const char* object;
        const char* error;
    };
    const Case cases[] = {
        {"<Object><Index>#x20G0</Index></Object>", "Device Sample, Object #x20G0, Index: \"#x20G0\" is not a number"},
        {"<Object><Index>#x2000</Index><BitSize>16h</BitSize></Object>",
         "Device Sample, Object #x2000, BitSize: \"16h\" is not a number"},
        {"<Object><Index>#x2000</Index><BitSize>16</BitSize><Info><DefaultData>5</DefaultData></Info></Object>",
         "Device Sample, Object #x2000, DefaultData: \"5\" is not bytes in hexadecimal digits"},
        {"<Object><Index>#x2000</Index><Type>DTA</Type></Object>",
         "Device Sample, Object #x2000, SubItem: the array type \"ARR\" has no ArrayInfo with LBound and Elements"},
    };
    for (const Case& c : cases) {
        // Each case places one object in a device named Sample whose type DTA has a member of type
        // ARR without ArrayInfo. Only the case whose object uses DTA meets that fault; the others
        // fail on their own element first.
        const std::string xml = std::string("<EtherCATInfo><Descriptions><Devices><Device>"
                                            "<Type ProductCode=\"1\" RevisionNo=\"1\">Sample</Type><Profile><Dictionary>"
                                            "<DataTypes><DataType><Name>DTA</Name><SubItem><SubIdx>0</SubIdx></SubItem>"
                                            "<SubItem><Type>ARR</Type></SubItem></DataType>"
                                            "<DataType><Name>ARR</Name></DataType></DataTypes><Objects>") +
                                c.object + "</Objects></Dictionary></Profile></Device></Devices></Descriptions></EtherCATInfo>";
        const EsiReadResult read = readEsiModules(xml);
        EXPECT_FALSE(read);
        // The whole message is compared: device name, the object's Index text as written, the
        // element, then the reason.
        EXPECT_EQ(read.error, c.error);
    }
    // For a document the XML parser rejects, the error is the parser's message with its offset.
    EXPECT_EQ(readEsiModules("<EtherCATInfo>").error, "Start-end tags mismatch at offset 13");
}

} // namespace
