// Entries of the cyclic image as EtherCAT packs them: little-endian bit fields at any bit
// offset, the bits around them left as they were, nothing written past the image's end.
#include "SlaveProcessData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BitFieldCase {
    const char* name;
    std::vector<uint8_t> before;
    uint32_t bitOffset;
    uint8_t bitLength;
    uint64_t value;
    std::vector<uint8_t> after;
    uint64_t readBack;
};

const BitFieldCase kBitFieldCases[] = {
    {"WordOnAByte", {0xFF, 0xFF, 0xFF, 0xFF}, 0, 16, 0x1234, {0x34, 0x12, 0xFF, 0xFF}, 0x1234},
    {"SingleBit", {0x00, 0x00, 0x00}, 13, 1, 1, {0x00, 0x20, 0x00}, 1},
    {"TwelveBitsAcrossBytes", {0xFF, 0xFF, 0xFF}, 4, 12, 0xABC, {0xCF, 0xAB, 0xFF}, 0xABC},
    {"ClearedAmongSetBits", {0xFF, 0xFF}, 3, 7, 0, {0x07, 0xFC}, 0},
    {"HighBitsOfTheValueDropped", {0x00, 0x00}, 2, 4, 0xFFF5, {0x14, 0x00}, 0x5},
    {"SixtyFourBitsOffByThree",
     std::vector<uint8_t>(9, 0x00),
     3,
     64,
     0x8000000000000001,
     {0x08, 0, 0, 0, 0, 0, 0, 0, 0x04},
     0x8000000000000001},
    {"PastTheEndIsCut", {0x00, 0x00}, 8, 16, 0xBEEF, {0x00, 0xEF}, 0xEF},
};

class BitField : public ::testing::TestWithParam<BitFieldCase> {};

TEST_P(BitField, WrittenAndReadBack)
{
    const BitFieldCase& field = GetParam();
    std::vector<uint8_t> image = field.before;
    writeBits(image, field.bitOffset, field.bitLength, field.value);
    EXPECT_EQ(image, field.after);
    EXPECT_EQ(readBits(image, field.bitOffset, field.bitLength), field.readBack);
}

INSTANTIATE_TEST_SUITE_P(, BitField, ::testing::ValuesIn(kBitFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
