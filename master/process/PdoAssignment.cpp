/*
 * Sets a slave's PDO assignment over SDO and reads back where the slave placed every entry. The
 * output assignment and then the input assignment are written first; only then are the mappings of
 * each assigned PDO read and compared with the plan. The first failing step returns its result
 * with a reason, and data is replaced only when every step succeeded.
 */
#include "PdoAssignment.h"

#include "KdxResult.h"
#include "SdoCalls.h"

#include <cstdio>

namespace {

constexpr uint16_t kOutputAssignment = 0x1C12;
constexpr uint16_t kInputAssignment = 0x1C13;

std::string hex(uint32_t value, int digits)
{
    char text[16];
    // Zero-padded to digits: hex(0x1C12, 4) gives "0x1C12".
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The subindex drops its "0x", giving names such as "0x1C12:01".
std::string entryName(uint16_t index, uint8_t subindex) { return hex(index, 4) + ":" + hex(subindex, 2).substr(2); }

int16_t download(SdoClient& client, uint16_t index, uint8_t subindex, uint32_t value, uint16_t size,
                 std::string& reason)
{
    uint32_t abortCode = 0;
    const int16_t result = writeSdo(client, index, subindex, size, value, abortCode);
    if (result) reason = "writing " + entryName(index, subindex) + " failed, abort code " + hex(abortCode, 8);
    return result;
}

int16_t upload(SdoClient& client, uint16_t index, uint8_t subindex, uint32_t& value, std::string& reason)
{
    std::vector<uint8_t> bytes;
    uint32_t abortCode = 0;
    const int16_t result = client.upload(index, subindex, false, bytes, abortCode);
    if (result) {
        reason = "reading " + entryName(index, subindex) + " failed, abort code " + hex(abortCode, 8);
        return result;
    }
    value = 0;
    // The bytes are taken as little endian, at most four: {0x08, 0x01} gives 0x0108.
    for (size_t n = 0; n < bytes.size() && n < 4; ++n) value |= static_cast<uint32_t>(bytes[n]) << (8 * n);
    return kKdxOk;
}

int16_t writeAssignment(SdoClient& client, uint16_t object, const std::vector<PlannedPdo>& pdos, std::string& reason)
{
    // The count goes to 0 before the entries are written and is set last; a failure between leaves
    // it at 0.
    if (const int16_t result = download(client, object, 0, 0, 1, reason)) return result;
    for (size_t n = 0; n < pdos.size(); ++n)
        if (const int16_t result = download(client, object, static_cast<uint8_t>(n + 1), pdos[n].index, 2, reason))
            return result;
    return download(client, object, 0, static_cast<uint32_t>(pdos.size()), 1, reason);
}

// The slave's entries of one PDO, placed from bitOffset on, gaps included (index 0).
int16_t readMapping(SdoClient& client, uint16_t pdo, uint32_t& bitOffset, std::vector<PdoEntryPlace>& places,
                    std::string& reason)
{
    uint32_t count = 0;
    if (const int16_t result = upload(client, pdo, 0, count, reason)) return result;
    // Subindices stop at 0xFF whatever count the slave reports.
    for (uint32_t n = 1; n <= count && n <= 0xFF; ++n) {
        uint32_t word = 0;
        if (const int16_t result = upload(client, pdo, static_cast<uint8_t>(n), word, reason)) return result;
        // A mapping word holds the index in its upper 16 bits, the subindex in the next 8 and the
        // bit length in the lowest 8: 0x60000120 is 0x6000:01, 32 bits.
        const PdoEntryPlace place{static_cast<uint16_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                                  static_cast<uint8_t>(word), bitOffset};
        places.push_back(place);
        // The offset runs on across all the PDOs of one direction, so each PDO's entries follow
        // the previous one's.
        bitOffset += place.bitLength;
    }
    return kKdxOk;
}

// Whether the plan's entries lie where the slave's do: the same length of the PDO, and every
// entry of the plan that is no gap at the start of one of the slave's with its length.
bool agrees(const PlannedPdo& planned, const std::vector<PdoEntryPlace>& mapped, uint32_t firstBit)
{
    // The PDO's length runs from its first bit to the end of its last entry; an empty mapping is 0
    // bits.
    const uint32_t mappedBits = mapped.empty() ? 0 : mapped.back().bitOffset + mapped.back().bitLength - firstBit;
    if (mappedBits != planned.bits()) return false;
    uint32_t offset = firstBit;
    for (const PlannedEntry& entry : planned.entries) {
        // A gap in the plan only moves the offset, and the slave's indices are never compared,
        // only offsets and lengths.
        if (entry.index != 0) {
            bool found = false;
            for (const PdoEntryPlace& place : mapped)
                found = found || (place.bitOffset == offset && place.bitLength == entry.bitLength);
            if (!found) return false;
        }
        offset += entry.bitLength;
    }
    return true;
}

int16_t readDirection(SdoClient& client, const std::vector<PlannedPdo>& pdos, std::vector<PdoEntryPlace>& places,
                      std::string& reason)
{
    // Outputs and inputs each start at bit 0 of their own image.
    uint32_t bitOffset = 0;
    for (const PlannedPdo& pdo : pdos) {
        const size_t first = places.size();
        const uint32_t firstBit = bitOffset;
        if (const int16_t result = readMapping(client, pdo.index, bitOffset, places, reason)) return result;
        // Only this PDO's places go to agrees, copied out of the direction's list.
        if (!agrees(pdo, std::vector<PdoEntryPlace>(places.begin() + static_cast<std::ptrdiff_t>(first), places.end()),
                    firstBit)) {
            // The reason gives the bits the slave maps against those of the plan, even when only
            // an entry's place differs.
            reason = "PDO " + hex(pdo.index, 4) + " maps " + std::to_string(bitOffset - firstBit) +
                     " bits otherwise than tempupload's " + std::to_string(pdo.bits());
            return kKdxNotAllOperational;
        }
    }
    return kKdxOk;
}

} // namespace

int16_t assignPdos(SdoClient& client, const PlannedLayout& plan, SlaveProcessData& data, std::string& reason)
{
    // Both assignments are written before any mapping is read.
    if (const int16_t result = writeAssignment(client, kOutputAssignment, plan.outputs, reason)) return result;
    if (const int16_t result = writeAssignment(client, kInputAssignment, plan.inputs, reason)) return result;
    std::vector<PdoEntryPlace> outputs;
    std::vector<PdoEntryPlace> inputs;
    if (const int16_t result = readDirection(client, plan.outputs, outputs, reason)) return result;
    if (const int16_t result = readDirection(client, plan.inputs, inputs, reason)) return result;
    // The slave's places, not the plan's, become the process data.
    data = SlaveProcessData(std::move(outputs), std::move(inputs));
    return kKdxOk;
}
