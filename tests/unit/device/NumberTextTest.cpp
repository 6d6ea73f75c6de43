/*
 * Checks the number-text helpers. int_ reads decimal or hexadecimal text and gives 0 for anything
 * it cannot read whole, while readInt reads the same text but gives no value instead. hex_,
 * hex_neg and hexPadded write upper-case hexadecimal, optionally reduced to a two's complement
 * width or fixed to a digit count.
 */
#include "NumberText.h"

#include <gtest/gtest.h>

namespace {

// code is the base handed to the reader. expected is int_'s result, which is 0 for unreadable
// text.
struct IntCase {
    const char* text;
    int code;
    int64_t expected;
};

// Both IntText tests share this table, so a row's expected value must hold for int_ and for any
// value readInt gives.
const IntCase kIntCases[] = {
    // empty and plain decimal
    {"", 10, 0},
    {"0", 10, 0},
    {"12", 10, 12},
    {" 12 ", 10, 12},
    {"-7", 10, -7},
    {"+7", 10, 7},
    // "0x" anywhere switches to hexadecimal, whatever the base
    {"0x1A", 10, 26},
    {"0x1A", 16, 26},
    {"-0x10", 10, -16},
    {" 0x10 ", 10, 16},
    // bare hexadecimal digits only in base 16
    {"1A", 10, 0},
    {"1A", 16, 26},
    {"1a", 16, 26},
    {" 12 ", 16, 18},
    // the upper-case prefix is not detected in base 10
    {"0X1A", 10, 0},
    {"0X1A", 16, 26},
    // text that does not read completely
    {"1.5", 10, 0},
    {"12abc", 10, 0},
    {"0x", 10, 0},
    {"abc", 10, 0},
    {"-", 10, 0},
    {"1 2", 10, 0},
    {"0x-10", 10, 0},
    {"10x5", 10, 0},
    // widths beyond 32 bits are not narrowed
    {"4294967295", 10, 4294967295LL},
    {"4294967296", 10, 4294967296LL},
    {"0xFFFFFFFFFF", 10, 0xFFFFFFFFFFLL},
};

TEST(IntText, ReadsDecimalOrHexadecimalAndNeverFails)
{
    for (const IntCase& c : kIntCases)
        EXPECT_EQ(int_(c.text, c.code), c.expected) << "text \"" << c.text << "\" base " << c.code;
}

TEST(IntText, StrictReadingGivesNothingWhereIntGivesZeroForUnreadableText)
{
    // Only rows readInt actually reads are compared. The list below then pins which texts must
    // give nothing.
    for (const IntCase& c : kIntCases) {
        const std::optional<int64_t> read = readInt(c.text, c.code);
        if (read) {
            EXPECT_EQ(*read, c.expected) << "text \"" << c.text << "\" base " << c.code;
        }
    }
    const IntCase unreadable[] = {{"", 10, 0},    {"1A", 10, 0}, {"0X1A", 10, 0}, {"1.5", 10, 0},
                                  {"12abc", 10, 0}, {"0x", 10, 0}, {"-", 10, 0},    {" ", 10, 0}};
    for (const IntCase& c : unreadable) EXPECT_FALSE(readInt(c.text, c.code)) << "text \"" << c.text << "\"";
    // Called with no base argument, and "-0x10" still reads as hexadecimal because of its prefix.
    EXPECT_EQ(readInt("0"), std::optional<int64_t>(0));
    EXPECT_EQ(readInt("-0x10"), std::optional<int64_t>(-16));
}

TEST(IntText, KeepsLowBitsOfNumbersBeyond64Bits)
{
    // 2^64 + 5: callers that narrow must still see 5.
    EXPECT_EQ(static_cast<uint32_t>(int_("18446744073709551621")), 5u);
}

TEST(HexText, WritesUpperCaseWithoutPrefixOrLeadingZeros)
{
    EXPECT_EQ(hex_(0), "0");
    EXPECT_EQ(hex_(255), "FF");
    EXPECT_EQ(hex_(4106), "100A");
    EXPECT_EQ(hex_(0xFFFFFFFFFFFFFFFFULL), "FFFFFFFFFFFFFFFF");
}

struct HexNegCase {
    int64_t value;
    int bits;
    const char* expected;
};

TEST(HexText, ReducesToTwosComplementInTheWidth)
{
    // Values are reduced to the width before writing. For example, 300 is 0x12C, which keeps 0x2C
    // in 8 bits, and 0 stays "0" with no padding.
    const HexNegCase cases[] = {
        {-1, 8, "FF"}, {-2, 16, "FFFE"}, {-1, 32, "FFFFFFFF"}, {300, 8, "2C"},
        {0, 32, "0"},  {-1, 24, "FFFFFF"}, {-1, 64, "FFFFFFFFFFFFFFFF"}, {100, 16, "64"},
    };
    for (const HexNegCase& c : cases)
        EXPECT_EQ(hex_neg(c.value, c.bits), c.expected) << c.value << " in " << c.bits << " bits";
}

TEST(HexText, PadsToAFixedNumberOfDigits)
{
    EXPECT_EQ(hexPadded(-2, 16, 4), "FFFE");
    EXPECT_EQ(hexPadded(100, 16, 4), "0064");
    // The digit count also cuts. 0x123456 in 16 bits keeps only its low four digits, 3456.
    EXPECT_EQ(hexPadded(0x123456, 16, 4), "3456");
}

} // namespace
