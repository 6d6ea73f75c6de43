/*
 * Builds one direction's process image by walking the assignment object's PDO list, then each
 * named mapping object's words, packing entries from bit 0. LayoutReader holds the image being
 * built in layout_. On a fault, failed replaces it with an empty layout holding the reason, and
 * the false result unwinds through addEntry, addPdo and read, which return layout_ as it stands.
 */
#include "PdoLayout.h"

#include "LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// A direction's assignment object, the index range its mapping objects must lie in, and the PDO
// kind named in error messages.
struct DirectionObjects {
    uint16_t assignment;
    uint16_t firstMapping;
    uint16_t lastMapping;
    const char* name;
};

DirectionObjects objectsOf(PdoDirection direction)
{
    if (direction == PdoDirection::Outputs) return {0x1C12, 0x1600, 0x17FF, "RxPDO"};
    return {0x1C13, 0x1A00, 0x1BFF, "TxPDO"};
}

std::string hex4(uint32_t value)
{
    char text[16];
    // At least four hex digits, so hex4(0x1C12) gives 0x1C12 and hex4(5) gives 0x0005.
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Error locations are written as index:subindex, for example 0x1C12:3.
std::string at(uint16_t index, uint8_t subindex) { return hex4(index) + ":" + std::to_string(subindex); }

// The number an entry holds; nothing when there is no such entry.
std::optional<uint32_t> numberAt(const ObjectDictionary& dictionary, uint16_t index, uint8_t subindex)
{
    const DictionaryCell* cell = dictionary.cell(index, subindex);
    if (!cell) return std::nullopt;
    return littleEndianWord(cell->bytes);
}

class LayoutReader {
public:
    LayoutReader(const ObjectDictionary& dictionary, PdoDirection direction)
        : dictionary_(dictionary), direction_(direction), objects_(objectsOf(direction))
    {
    }

    PdoLayout read()
    {
        // A dictionary without the assignment object has no process data: the result is an empty
        // layout with no error.
        if (!dictionary_.hasObject(objects_.assignment)) return {};
        const std::optional<uint32_t> count = numberAt(dictionary_, objects_.assignment, 0);
        if (!count) return fail(hex4(objects_.assignment) + " has no count");
        // Subindex 0 holds the number of assigned PDOs, and each of subindices 1 to that count
        // must exist.
        for (uint32_t position = 1; position <= *count; ++position) {
            const auto pdo = numberAt(dictionary_, objects_.assignment, static_cast<uint8_t>(position));
            if (!pdo)
                return fail(at(objects_.assignment, 0) + " counts " + std::to_string(*count) + " PDOs, it holds fewer");
            // addPdo has already put the failure into layout_.
            if (!addPdo(static_cast<uint16_t>(*pdo), position)) return std::move(layout_);
        }
        return std::move(layout_);
    }

private:
    bool addPdo(uint16_t pdo, uint32_t position)
    {
        const std::string where = at(objects_.assignment, static_cast<uint8_t>(position));
        if (pdo < objects_.firstMapping || pdo > objects_.lastMapping || !dictionary_.hasObject(pdo))
            return failed(where + " names " + hex4(pdo) + ", which is no " + objects_.name + " mapping object");
        const std::optional<uint32_t> count = numberAt(dictionary_, pdo, 0);
        if (!count) return failed(hex4(pdo) + " has no count");
        for (uint32_t subindex = 1; subindex <= *count; ++subindex) {
            const auto word = numberAt(dictionary_, pdo, static_cast<uint8_t>(subindex));
            if (!word) return failed(at(pdo, 0) + " counts " + std::to_string(*count) + " entries, it holds fewer");
            if (!addEntry(*word, at(pdo, static_cast<uint8_t>(subindex)))) return false;
        }
        return true;
    }

    bool addEntry(uint32_t word, const std::string& where)
    {
        // Example: word 0x70000208 maps 0x7000:2 with 8 bits.
        const EntryAddress entry{static_cast<uint16_t>(word >> 16), static_cast<uint8_t>(word >> 8)};
        const uint32_t bits = word & 0xFF;
        if (bits == 0) return failed(where + " maps 0 bits");
        // Index 0 is a gap: it advances the image by its bits but records no entry.
        if (entry.index != 0) {
            const DictionaryCell* cell = dictionary_.cell(entry.index, entry.subindex);
            if (!cell) return failed(where + " maps " + at(entry.index, entry.subindex) + ", which the module lacks");
            // The mapped length must equal the entry's bit size exactly.
            if (cell->bits != bits)
                return failed(where + " maps " + at(entry.index, entry.subindex) + " with " + std::to_string(bits) +
                              " bits, it has " + std::to_string(cell->bits));
            if (!carries(*cell))
                return failed(where + " maps " + at(entry.index, entry.subindex) + ", which " + objects_.name +
                              "s cannot carry");
            // Only outputs refuse duplicates; an input entry may be mapped more than once.
            if (direction_ == PdoDirection::Outputs && mappedBefore(entry))
                return failed(where + " maps " + at(entry.index, entry.subindex) + " a second time");
            // The offset is the image length so far. An 8-bit entry followed by a 16-bit one sits
            // at bits 0 and 8 of a 24-bit, 3-byte image.
            layout_.image.entries.push_back({entry, layout_.image.bits, bits});
        }
        layout_.image.bits += bits;
        return true;
    }

    bool carries(const DictionaryCell& cell) const
    {
        // Outputs need a writable entry and inputs a readable one; read-write entries serve both.
        return direction_ == PdoDirection::Outputs ? cell.access != EntryAccess::ReadOnly
                                                   : cell.access != EntryAccess::WriteOnly;
    }

    bool mappedBefore(const EntryAddress& entry) const
    {
        return std::any_of(layout_.image.entries.begin(), layout_.image.entries.end(),
                           [&](const MappedEntry& mapped) { return mapped.entry == entry; });
    }

    PdoLayout fail(const std::string& reason)
    {
        failed(reason);
        return std::move(layout_);
    }

    bool failed(const std::string& reason)
    {
        // Discards everything gathered so far, so a failed layout has no entries and 0 bits.
        layout_ = PdoLayout();
        layout_.error = reason;
        return false;
    }

    const ObjectDictionary& dictionary_;
    PdoDirection direction_;
    DirectionObjects objects_;
    PdoLayout layout_;
};

} // namespace

PdoLayout pdoLayout(const ObjectDictionary& dictionary, PdoDirection direction)
{
    return LayoutReader(dictionary, direction).read();
}

void copyBits(const uint8_t* source, uint32_t sourceBit, uint8_t* target, uint32_t targetBit, uint32_t bits)
{
    // Each target bit is set or cleared on its own, so neither offset needs byte alignment. For
    // example, 4 bits from bit 6 read bits 6 and 7 of byte 0 and bits 0 and 1 of byte 1.
    for (uint32_t i = 0; i < bits; ++i) {
        const uint32_t from = sourceBit + i;
        const uint32_t to = targetBit + i;
        const auto mask = static_cast<uint8_t>(1u << (to % 8));
        if (source[from / 8] & (1u << (from % 8)))
            target[to / 8] |= mask;
        else
            target[to / 8] &= static_cast<uint8_t>(~mask);
    }
}
