/*
 * Holds one slave's entry places and the byte images sized from them. Lookups go through find, and
 * values go through readBits and writeBits. Those two share eachByteOfField to walk a field one
 * byte at a time.
 */
#include "SlaveProcessData.h"

#include <algorithm>

SlaveProcessData::SlaveProcessData(std::vector<PdoEntryPlace> outputs, std::vector<PdoEntryPlace> inputs)
    : outputPlaces_(std::move(outputs)), inputPlaces_(std::move(inputs)), outputs_(bytesFor(outputPlaces_)),
      inputs_(bytesFor(inputPlaces_))
{
}

// The size runs to the end of the farthest entry, so order and gaps do not matter. Places 0+16 and
// 16+32 end at bit 48, giving 6 bytes; a single 1-bit entry at bit 13 gives 2 bytes; no places
// give 0.
size_t SlaveProcessData::bytesFor(const std::vector<PdoEntryPlace>& places)
{
    uint32_t bits = 0;
    for (const PdoEntryPlace& place : places) {
        bits = std::max(bits, place.bitOffset + place.bitLength);
    }
    return (bits + 7) / 8;
}

const PdoEntryPlace* SlaveProcessData::find(const std::vector<PdoEntryPlace>& places, uint16_t index, uint8_t subindex)
{
    for (const PdoEntryPlace& place : places) {
        // Entries of length 0 are never found, so has, read and write all treat them as unmapped.
        if (place.index == index && place.subindex == subindex && place.bitLength > 0) {
            return &place;
        }
    }
    return nullptr;
}

bool SlaveProcessData::writeOutput(uint16_t index, uint8_t subindex, uint64_t value)
{
    const PdoEntryPlace* place = find(outputPlaces_, index, subindex);
    if (place == nullptr) {
        return false;
    }
    writeBits(outputs_, place->bitOffset, place->bitLength, value);
    return true;
}

uint64_t SlaveProcessData::output(uint16_t index, uint8_t subindex) const
{
    const PdoEntryPlace* place = find(outputPlaces_, index, subindex);
    return place == nullptr ? 0 : readBits(outputs_, place->bitOffset, place->bitLength);
}

uint64_t SlaveProcessData::input(uint16_t index, uint8_t subindex) const
{
    const PdoEntryPlace* place = find(inputPlaces_, index, subindex);
    return place == nullptr ? 0 : readBits(inputs_, place->bitOffset, place->bitLength);
}

int64_t SlaveProcessData::signedInput(uint16_t index, uint8_t subindex) const
{
    const PdoEntryPlace* place = find(inputPlaces_, index, subindex);
    if (place == nullptr) {
        return 0;
    }
    uint64_t bits = readBits(inputs_, place->bitOffset, place->bitLength);
    // Sign extension from the top mapped bit: a 12-bit field reading 0xFFF has bit 11 set, is ORed
    // with ~0 << 12 and returns -1. A 64-bit field is returned as it is.
    if (place->bitLength < 64 && (bits >> (place->bitLength - 1)) & 1) {
        bits |= ~uint64_t{0} << place->bitLength;
    }
    return static_cast<int64_t>(bits);
}

namespace {

// Calls part(byte, shift, taken, done) for each byte the field covers: taken bits of the
// byte from bit shift, which are bits done on of the value. A byte at a time, because the
// cyclic task packs and unpacks every mapped entry each cycle; bits past the image are left out.
template <typename Part>
void eachByteOfField(size_t imageBytes, uint32_t bitOffset, uint8_t bitLength, Part part)
{
    // Lengths above 64 are cut to 64, the width of the value.
    const uint32_t length = std::min<uint32_t>(bitLength, 64);
    for (uint32_t done = 0; done < length;) {
        const uint32_t at = bitOffset + done;
        // The walk stops at the image's end, so a field partly outside it reads or writes only its
        // bits inside.
        if (at / 8 >= imageBytes) {
            return;
        }
        const uint32_t shift = at % 8;
        // With offset 13 and length 12 the walk makes three parts. Byte 1 gives 3 bits from bit 5.
        // Byte 2 gives all 8 bits, landing at bit 3 of the value. Byte 3 gives 1 bit, landing at
        // bit 11.
        const uint32_t taken = std::min(8 - shift, length - done);
        part(at / 8, shift, taken, done);
        done += taken;
    }
}

} // namespace

uint64_t readBits(const std::vector<uint8_t>& image, uint32_t bitOffset, uint8_t bitLength)
{
    uint64_t value = 0;
    eachByteOfField(image.size(), bitOffset, bitLength,
                    [&](size_t byte, uint32_t shift, uint32_t taken, uint32_t done) {
                        // taken is at most 8, so the mask fits and the shifted part lands at bit
                        // done of the value.
                        value |= static_cast<uint64_t>((image[byte] >> shift) & ((1u << taken) - 1)) << done;
                    });
    return value;
}

void writeBits(std::vector<uint8_t>& image, uint32_t bitOffset, uint8_t bitLength, uint64_t value)
{
    eachByteOfField(image.size(), bitOffset, bitLength,
                    [&](size_t byte, uint32_t shift, uint32_t taken, uint32_t done) {
                        // Only the field's bits in the byte are replaced, so neighbouring entries
                        // sharing the byte keep theirs; bits of value above bitLength are dropped.
                        const auto mask = static_cast<uint8_t>(((1u << taken) - 1) << shift);
                        const auto bits = static_cast<uint8_t>(((value >> done) << shift) & mask);
                        image[byte] = static_cast<uint8_t>((image[byte] & ~mask) | bits);
                    });
}
