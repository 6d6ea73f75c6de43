// Parts of a module's dictionary that the six models do not show: write-only entries, sizes
// the description leaves out, strings written shorter than their length, and what a store
// can enumerate and set.
#include "ObjectDictionary.h"
#include "CoeAbort.h"
#include "DefaultBytes.h"
#include "KdxResult.h"

#include <gtest/gtest.h>

namespace {

DictionaryEntry entry(const char* index, const char* access, const char* value, const char* type, const char* bits)
{
    return DictionaryEntry{index, "name", access, value, type, bits, {}};
}

ObjectDictionary sample()
{
    return ObjectDictionary::of({
        {entry("2000", "WO", "0x0005(5)", "UINT", "16"), {}},
        {entry("2001", "RW", "AB", "STRING(4)", "32"), {}},
        {entry("2002", "RW", ">2<", "DT2002", "48"),
         {entry("2002:01", "RW", "", "", ""), entry("2002:02", "RO", "", "", "")}},
        {entry("2003", "", "", "DT2003", "40"),
         {entry("2003:01", "RW", "0x1(1)", "BIT3", "3"), entry("2003:03", "RW", "0x0000(0)", "UINT", "16"),
          entry("2003:0100", "RW", "0x00(0)", "USINT", "8")}},
        {entry("2000", "RW", "0x00(0)", "USINT", "8"), {}},
    });
}

struct Read {
    int16_t result;
    uint32_t abortCode;
    uint32_t value;
};

Read read(const ObjectDictionary& dictionary, uint16_t index, uint8_t subindex, uint16_t size)
{
    uint8_t bytes[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    Read r{};
    r.result = dictionary.upload(index, subindex, size, bytes, r.abortCode);
    for (int i = 0; i < 4 && i < size; ++i) r.value |= uint32_t{bytes[i]} << (8 * i);
    return r;
}

uint32_t write(ObjectDictionary& dictionary, uint16_t index, uint8_t subindex, std::vector<uint8_t> bytes)
{
    uint32_t abortCode = 0;
    dictionary.download(index, subindex, static_cast<uint16_t>(bytes.size()), bytes.data(), abortCode);
    return abortCode;
}

TEST(ObjectDictionaryRules, SizeZeroTakesTheEntrysOwnLengthUpToFourBytes)
{
    ObjectDictionary dictionary = ObjectDictionary::of({
        {entry("2000", "RW", "0x1234(4660)", "UINT", "16"), {}},
        {entry("2001", "RW", "ABCDEFGH", "STRING(8)", "64"), {}},
        {entry("2002", "RW", "0x1(1)", "BIT3", "3"), {}},
    });
    const Read number = read(dictionary, 0x2000, 0, 0);
    EXPECT_EQ(number.result, kKdxOk);
    EXPECT_EQ(number.value, 0u) << "the helper reads no byte for size 0";
    uint8_t bytes[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    uint32_t abortCode = 0;
    EXPECT_EQ(dictionary.upload(0x2000, 0, 0, bytes, abortCode), kKdxOk);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
    std::fill(bytes, bytes + 8, 0xEE);
    EXPECT_EQ(dictionary.upload(0x2001, 0, 0, bytes, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortLengthTooHigh);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), std::vector<uint8_t>(8, 0xEE)) << "nothing written";

    const uint8_t value[4] = {7, 0, 0xFF, 0xFF};
    EXPECT_EQ(dictionary.download(0x2000, 0, 0, value, abortCode), kKdxOk);
    EXPECT_EQ(dictionary.cell(0x2000, 0)->bytes, (std::vector<uint8_t>{7, 0})) << "the bytes beyond its own are left";
    const uint8_t tooWide[4] = {9, 0, 0, 0};
    EXPECT_EQ(dictionary.download(0x2002, 0, 0, tooWide, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortValueRangeExceeded);
    EXPECT_EQ(dictionary.download(0x2001, 0, 0, value, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortLengthTooHigh);
}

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
    EXPECT_EQ(read(dictionary, 0x2001, 0, 4).value, 0x4241u);
    EXPECT_EQ(write(dictionary, 0x2001, 0, {'X'}), kAbortNone);
    EXPECT_EQ(read(dictionary, 0x2001, 0, 4).value, 0x58u) << "the rest is cleared";
    EXPECT_EQ(write(dictionary, 0x2001, 0, {'1', '2', '3', '4', '5'}), kAbortLengthTooHigh);
}

TEST(ObjectDictionaryRules, SizesTheDescriptionLeavesOut)
{
    ObjectDictionary dictionary = sample();
    EXPECT_EQ(read(dictionary, 0x2002, 1, 2).result, kKdxOk) << "array elements share out the array's 32 bits";
    EXPECT_EQ(read(dictionary, 0x2002, 0, 1).value, 2u);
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
    EXPECT_EQ(whole.value, 0x0FFD0003u);
}

TEST(ObjectDictionaryStore, WritableEntriesCanBeListedAndSet)
{
    ObjectDictionary dictionary = sample();
    const std::vector<EntryAddress> writable = dictionary.writableEntries();
    const std::vector<EntryAddress> expected = {{0x2000, 0}, {0x2001, 0}, {0x2002, 0},
                                                {0x2002, 1}, {0x2003, 1}, {0x2003, 3}};
    EXPECT_EQ(writable, expected);
    EXPECT_TRUE(dictionary.setRawBytes(0x2003, 3, {0x34, 0x12}));
    EXPECT_EQ(read(dictionary, 0x2003, 3, 2).value, 0x1234u);
    EXPECT_FALSE(dictionary.setRawBytes(0x2003, 3, {1})) << "bytes of another size";
    EXPECT_FALSE(dictionary.setRawBytes(0x2003, 2, {1, 2})) << "no such entry";
    EXPECT_EQ(dictionary.cell(0x2003, 0x00)->bytes, std::vector<uint8_t>{3});
}

TEST(DefaultForms, TextsBecomeBytes)
{
    struct Case {
        const char* text;
        const char* type;
        size_t size;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"0x03E8(1000)", "UINT", 2, {0xE8, 0x03}},
        {"0xfffe(65534)", "INT", 2, {0xFE, 0xFF}},
        {"0x00(0)", "BOOL", 1, {0}},
        {"01", "BOOL", 1, {1}},
        {"1A", "BIT8", 1, {0x1A}},
        {">4<", "DT1018", 1, {4}},
        {"0x6041:00000000,16", "UDINT", 4, {0x10, 0x00, 0x41, 0x60}},
        {"0x7000:00000011,32", "UDINT", 4, {0x20, 0x11, 0x00, 0x70}},
        {"----", "UDINT", 4, {0, 0, 0, 0}},
        {"", "UDINT", 4, {0, 0, 0, 0}},
        {"QX-3110", "STRING(7)", 7, {'Q', 'X', '-', '3', '1', '1', '0'}},
        {"03", "STRING(4)", 4, {'0', '3', 0, 0}},
        {"Gr\xC3\xBC\xC3\x9F", "STRING(3)", 3, {'G', 'r', 0xFC}},
        {"0x0000000100000002(4294967298)", "ULINT", 8, {2, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(defaultBytes(c.text, c.type, c.size), c.bytes) << c.text;
}

} // namespace
