// The text forms of the dictionary file's defaults, read as the bytes they stand for.
#include "SdoDefault.h"

#include <gtest/gtest.h>

namespace {

TEST(DefaultForms, TextsBecomeBytes)
{
    struct Case {
        const char* text;
        const char* type;
        size_t size;
        std::vector<uint8_t> bytes;
    };
    // Each row gives a default's text and type, the size in bytes and the bytes it must stand for.
    // For example, 0x0000000100000002(4294967298) as an 8-byte ULINT gives the low word 2 and then
    // the high word 1, each least significant byte first.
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
    // All the rows share one test, so each failure prints its text to show which row failed. The
    // STRING(4) row "03" shows that a string keeps the characters '0' and '3' and adds two zero
    // bytes, rather than becoming the number 3.
    for (const Case& c : cases) EXPECT_EQ(defaultBytes(c.text, c.type, c.size), c.bytes) << c.text;
}

} // namespace
