/*
 * Reads a module's compare positions and end indexes from its object dictionary through the read
 * function given at construction. Both lookups go through readUnsigned, which assembles the
 * little-endian bytes and turns any read result other than kKdxOk into an empty optional.
 */
#include "CompareTable.h"

#include "LittleEndian.h"
#include "KdxResult.h"

namespace {

constexpr uint8_t kComparePositionSubindex = 1;

constexpr uint16_t kEndIndexObject = 0x8001;
constexpr uint16_t kEndIndexChannelStride = 0x10;
constexpr uint8_t kEndIndexSubindex = 0x0B;

} // namespace

std::optional<uint32_t> ObjectCompareTable::readUnsigned(uint16_t index, uint8_t subindex, uint16_t size) const
{
    uint8_t bytes[4] = {};
    // The buffer is zeroed and four bytes long, which fits the 2- and 4-byte reads below; a failed
    // read yields nothing rather than a partial value.
    if (read_(index, subindex, size, bytes) != kKdxOk) return std::nullopt;
    return littleEndianWord(bytes, size);
}

std::optional<int32_t> ObjectCompareTable::position(uint16_t channel, uint16_t entry) const
{
    const auto value = readUnsigned(compareArrayObject(channel, entry), kComparePositionSubindex, 4);
    // The object holds the count's 32 bits unsigned; counts are signed.
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<uint16_t> ObjectCompareTable::endIndex(uint16_t channel) const
{
    // Channel 2, for example, gives 0x8001 + 0x20 = 0x8021; the cast keeps the low 16 bits.
    const auto index = static_cast<uint16_t>(kEndIndexObject + kEndIndexChannelStride * channel);
    const auto value = readUnsigned(index, kEndIndexSubindex, 2);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(*value);
}
