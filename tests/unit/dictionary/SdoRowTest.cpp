// What the dictionary windows derive from a row's texts, and how they show values read from
// the slave.
#include "SdoRow.h"
#include "SdoValueText.h"

#include <gtest/gtest.h>

namespace {

// Bits are rounded up to whole bytes, so 9 gives 2 and 144 gives 18. Empty, zero, negative or
// non-numeric texts give 0.
TEST(SdoRowSize, BitSizeInWholeBytes)
{
    const struct {
        const char* bits;
        int bytes;
    } cases[] = {{"1", 1},  {"8", 1},    {"9", 2}, {"16", 2}, {"17", 3}, {"24", 3}, {"25", 4},
                 {"32", 4}, {"144", 18}, {"", 0},  {"0", 0},  {"-8", 0}, {"abc", 0}};
    for (const auto& c : cases) EXPECT_EQ(sizeInBytes(c.bits), c.bytes) << "bit size \"" << c.bits << "\"";
}

// The index is the hexadecimal text before the colon and the subindex is the text after it. A
// subindex must fit in 8 bits, so "0100" is invalid, and a five-digit index such as "12345" is
// invalid too.
TEST(SdoRowAddress, IndexAndSubindexAreHexadecimal)
{
    const struct {
        const char* text;
        uint16_t index;
        uint8_t subindex;
        bool valid;
    } cases[] = {
        {"1018", 0x1018, 0, true},
        {"1018:01", 0x1018, 1, true},
        {"1C12:0A", 0x1C12, 0x0A, true},
        {"6000:11", 0x6000, 0x11, true},
        {"A010:FF", 0xA010, 0xFF, true},
        // subindices the library cannot take
        {"1C12:0100", 0x1C12, 0, false},
        {"12345", 0x2345, 0, false},
    };
    for (const auto& c : cases) {
        const SdoAddress address = addressOf(c.text);
        EXPECT_EQ(address.valid, c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(address.index, c.index) << c.text;
        EXPECT_EQ(address.subindex, c.subindex) << c.text;
    }
}

// Fixes the address at 6000:11 and the type at UINT, so a case varies only the access, the current
// value, the default and the size.
SdoRow row(const char* access, const char* current, const char* defaultValue, const char* size = "16")
{
    return SdoRow{"6000:11", "name", access, current, defaultValue, "UINT", size};
}

// Readable needs access exactly "RW" or "RO", and writable needs exactly "RW". A non-empty current
// value is judged instead of the default, so "ABC" over a default of "<" passes. A size of 524281
// bits rounds up to 65536 bytes, one more than a 16-bit count holds, so that row is neither
// readable nor writable.
TEST(SdoRowAccess, ReadableAndWritableRows)
{
    const struct {
        SdoRow row;
        bool readable;
        bool writable;
    } cases[] = {
        {row("RW", "", "0x0000(0)"), true, true},
        {row("RO", "", "0x0000(0)"), true, false},
        // other access texts, exactly compared
        {row("WO", "", "0x0000(0)"), false, false},
        {row("", "", "0x0000(0)"), false, false},
        {row("rw", "", "0x0000(0)"), false, false},
        // count and unmapped forms, in the default or in the value read
        {row("RO", "", ">4<"), false, false},
        {row("RO", "", "----"), false, false},
        {row("RW", "a<b", "0x0000(0)"), false, false},
        {row("RW", "x---", "ABC"), false, false},
        {row("RW", "ABC", "<"), true, true},
        // without a size: read and written with size 0, which leaves the length to the slave
        {row("RW", "", "0x0000(0)", ""), true, true},
        {row("RW", "", "0x0000(0)", "0"), true, true},
        {row("RO", "", "", ""), true, false},
        // a size that the library's 16-bit byte count cannot carry
        {row("RW", "", "0x0000(0)", "524281"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("access \"" + c.row.access + "\" value \"" + valueText(c.row) + "\" size \"" + c.row.size + "\"");
        EXPECT_EQ(isReadable(c.row), c.readable);
        EXPECT_EQ(isWritable(c.row), c.writable);
    }
}

TEST(SdoRowFilling, OnlyTheCountFormStartsAsTheCurrentValue)
{
    // Only a default in the count form, such as ">4<", becomes the starting current value. A plain
    // numeric default leaves the current column empty.
    const DictionaryEntry record{"1018", "Identity", "RO", ">4<", "DT1018", "144", {}};
    const DictionaryEntry plain{"1000", "Device type", "RO", "0x00011389(70537)", "UDINT", "32", {}};
    EXPECT_EQ(initialCurrentValue(record), ">4<");
    EXPECT_EQ(initialCurrentValue(plain), "");
}

// The hexadecimal part is padded to twice the size in digits. INT, SINT and DINT show the signed
// value of the low size bytes, so 0x12FFFE as a 2-byte INT is 0xFFFE, which is -2. With size 0,
// the INT is sign-extended and shown as 32-bit digits without padding. For BIT8, only the
// hexadecimal part is cut to the width, so the decimal stays 4660.
TEST(SdoValue, NumbersShowTwosComplementHexAndTheDecimal)
{
    const struct {
        uint32_t buffer;
        const char* type;
        int size;
        const char* shown;
    } cases[] = {
        {0xFFFE, "INT", 2, "0xFFFE(-2)"},
        {0x0064, "UINT", 2, "0x0064(100)"},
        {0x12FFFE, "INT", 2, "0xFFFE(-2)"}, // only the low 16 bits count for INT
        {0x80, "SINT", 1, "0x80(-128)"},
        {0x7F, "SINT", 1, "0x7F(127)"},
        {0xFFFFFFFF, "DINT", 4, "0xFFFFFFFF(-1)"},
        {0xFFFFFFFF, "UDINT", 4, "0xFFFFFFFF(4294967295)"},
        {0x01, "BOOL", 1, "0x01(1)"},
        {0x5, "USINT", 3, "0x000005(5)"},
        {0x1234, "BIT8", 1, "0x34(4660)"},  // the hex in the width, the decimal as read
        {0x7, "DINTX", 4, "0x00000007(7)"}, // type names are compared whole
        {0x12, "", 8, "0x0000000000000012(18)"},
        // read without a size: the 32-bit buffer's digits, unpadded
        {0xC800, "UDINT", 0, "0xC800(51200)"},
        {0xFFFE, "INT", 0, "0xFFFFFFFE(-2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownValue(c.buffer, c.type, c.size, nullptr), std::optional<std::string>(c.shown))
            << c.type << " " << c.buffer;
}

// Bytes are taken from the lowest one upward, each as an ISO 8859-1 character written in UTF-8,
// and zero bytes are skipped. So 0x00434241 shows "ABC", and an all-zero buffer gives empty text.
TEST(SdoValue, StringsAreIso88591CharactersFromTheLowByte)
{
    EXPECT_EQ(shownValue(0x00434241, "STRING(4)", 4, nullptr), std::optional<std::string>("ABC"));
    EXPECT_EQ(latin1Text(0x30312E31), "1.10");
    EXPECT_EQ(latin1Text(0x0000E94C), "L\xC3\xA9");
    EXPECT_EQ(latin1Text(0x41004200), "BA") << "zero bytes inside are left out";
    EXPECT_EQ(latin1Text(0), "");
    EXPECT_EQ(shownValue(0x3C, "VISIBLE_STRING", 1, nullptr), std::optional<std::string>("<"));
}

// The list is searched in order for the first entry whose number before the colon equals the
// value, with "0x" read as hexadecimal. A number that cannot be parsed reads as 0. No match, or no
// list at all, returns nullopt. A type containing STRING is shown as text before enums are looked
// at.
TEST(SdoValue, EnumeratedTypesShowTheMatchingTextOrKeepTheCell)
{
    const std::vector<std::string> enums = {"0:\"Off\"", "0x1:\"On\"", "2:\"Fast: yes\"", "2:\"second two\"",
                                            "x:\"bad\""};
    EXPECT_EQ(shownValue(2, "DTMode", 1, &enums), std::optional<std::string>("2:\"Fast: yes\"")) << "first match wins";
    EXPECT_EQ(shownValue(1, "DTMode", 1, &enums), std::optional<std::string>("0x1:\"On\"")) << "0x reads as hex";
    EXPECT_EQ(shownValue(0, "DTMode", 1, &enums), std::optional<std::string>("0:\"Off\""));
    EXPECT_EQ(shownValue(9, "DTMode", 1, &enums), std::nullopt) << "no match: the cell keeps its text";
    EXPECT_EQ(shownValue(0, "DT1018", 1, nullptr), std::nullopt) << "no list registered";
    EXPECT_EQ(enumValueOf("x:\"bad\""), 0);
    EXPECT_EQ(enumValueOf("-3:\"minus\""), -3);
    EXPECT_EQ(shownValue(0x41, "DTSTRING", 1, &enums), std::optional<std::string>("A")) << "STRING is tested first";
}

// The decimal text is reduced to the width in two's complement and shown as uppercase hexadecimal
// without padding. For example, 300 in 1 byte is 0x12C cut to "2C", and 65536 in 2 bytes is "0".
// Width 0 uses 32 bits, "0x10" reads as 16, and text that is not a number gives "0".
TEST(ValueEntry, HexadecimalFollowsTheDecimalInTheWidth)
{
    const struct {
        const char* decimal;
        int width;
        const char* hex;
    } cases[] = {
        {"-2", 2, "FFFE"}, {"300", 1, "2C"},  {"3", 2, "3"},     {"-1", 3, "FFFFFF"},           {"-1", 4, "FFFFFFFF"},
        {"abc", 2, "0"},   {"0x10", 1, "10"}, {"65536", 2, "0"}, {"-2", 8, "FFFFFFFFFFFFFFFE"},
        // width 0, a write that leaves the length to the slave: the value's 32 bits
        {"51200", 0, "C800"}, {"-2", 0, "FFFFFFFE"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexEntryText(c.decimal, c.width), c.hex) << c.decimal << " in " << c.width;
}

// Hexadecimal in either case, with or without "0x", is read as unsigned up to 64 bits. Text that
// is not hexadecimal, such as "G", gives "0".
TEST(ValueEntry, DecimalFollowsTheHexadecimalUnsigned)
{
    EXPECT_EQ(decimalEntryText("FFFE"), "65534");
    EXPECT_EQ(decimalEntryText("7F"), "127");
    EXPECT_EQ(decimalEntryText("7f"), "127");
    EXPECT_EQ(decimalEntryText("0x10"), "16");
    EXPECT_EQ(decimalEntryText("G"), "0");
    EXPECT_EQ(decimalEntryText("FFFFFFFFFFFFFFFF"), "18446744073709551615");
}

// A label's bit count becomes bytes, with "1" and "8" both giving 1. A label that is not a number
// also gives 1.
TEST(ValueEntry, WidthRadioLabelsGiveBytes)
{
    EXPECT_EQ(widthOfLabel("1"), 1);
    EXPECT_EQ(widthOfLabel("8"), 1);
    EXPECT_EQ(widthOfLabel("16"), 2);
    EXPECT_EQ(widthOfLabel("32"), 4);
    EXPECT_EQ(widthOfLabel("bits"), 1);
}

} // namespace
