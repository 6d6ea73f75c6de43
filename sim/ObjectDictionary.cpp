/*
 * Holds the CoE objects of one module as cells keyed by index and subindex, built by of from the
 * builder's object list, then read and written through upload and download, which answer with a
 * KDX result and an SDO abort code. Each cell keeps its bit size, access right, whether it is
 * text, and its current bytes. Records and arrays get a count cell at subindex 0, and a complete
 * read of subindex 0 packs the whole record bit by bit. cell and setRawBytes reach cells without
 * access checks.
 */
#include "ObjectDictionary.h"

#include "CoeAbort.h"
#include "DefaultBytes.h"
#include "KdxResult.h"
#include "NumberText.h"
#include "SdoRow.h"

#include <algorithm>
#include <cstring>

namespace {

// Subindex 0 of a record or array: the number of its entries, in one byte.
constexpr uint32_t kCountBits = 8;
// A complete access carries subindex 0 in 16 bits.
constexpr uint32_t kCompleteAccessCountBits = 16;

// Any text other than RW or WO, the empty text included, makes the entry read-only.
EntryAccess accessOf(const std::string& text)
{
    if (text == "RW") return EntryAccess::ReadWrite;
    if (text == "WO") return EntryAccess::WriteOnly;
    return EntryAccess::ReadOnly;
}

// Sizes that are not from 1 to 8 × 0xFFFF bits give 0.
uint32_t bitsOf(const std::string& bitSizeText)
{
    const int64_t bits = int_(bitSizeText);
    return bits > 0 && bits <= 8 * 0xFFFF ? static_cast<uint32_t>(bits) : 0;
}

DictionaryCell cellOf(const DictionaryEntry& entry, uint32_t bits)
{
    DictionaryCell cell;
    cell.bits = bits;
    cell.access = accessOf(entry.access);
    // Any type containing STRING is text, which upload and download let differ in length from the
    // cell.
    cell.text = entry.type.find("STRING") != std::string::npos;
    cell.bytes = defaultBytes(entry.defaultValue, entry.type, (bits + 7) / 8);
    return cell;
}

// Array elements have no size of their own in the description: the array's bits after
// subindex 0, shared out among them.
uint32_t elementBits(const DictionaryObject& object)
{
    // Example: a 48-bit array with two elements leaves 32 bits after the 16-bit count, so 16 bits
    // each, while 31 bits for two elements gives 0. It is only called for an object with
    // sub-entries, so count is never zero.
    const int64_t total = static_cast<int64_t>(bitsOf(object.entry.bitSize)) - kCompleteAccessCountBits;
    const int64_t count = static_cast<int64_t>(object.subObjects.size());
    return total > 0 && total % count == 0 ? static_cast<uint32_t>(total / count) : 0;
}

// Subindex 0 of a record: its default count, or else its highest subindex.
DictionaryCell countCell(const DictionaryObject& object)
{
    DictionaryEntry count = object.entry;
    // With the type cleared, the count cell is never text.
    count.type.clear();
    DictionaryCell cell = cellOf(count, kCountBits);
    if (object.entry.defaultValue.empty()) {
        for (const DictionaryEntry& sub : object.subObjects) {
            const SdoAddress member = addressOf(sub.index);
            // With no default count, subindices 1, 2 and 5 give a count of 5.
            if (member.valid) cell.bytes[0] = std::max(cell.bytes[0], member.subindex);
        }
    }
    return cell;
}

int16_t copyOut(const std::vector<uint8_t>& value, uint16_t size, uint8_t* bytes)
{
    const size_t length = std::min<size_t>(value.size(), size);
    std::memcpy(bytes, value.data(), length);
    // The caller's buffer is filled to size: a shorter value is zero-padded, a longer one cut.
    std::memset(bytes + length, 0, size - length);
    return kKdxOk;
}

int16_t refuse(uint32_t abort, uint32_t& abortCode)
{
    abortCode = abort;
    return kKdxSdoAccessFailed;
}

// Whether a value of size bytes has no bits set beyond the entry's bit size.
bool fitsBits(const uint8_t* bytes, uint16_t size, uint32_t bits)
{
    // Example: 12 bits held in 2 bytes checks bits 12 to 15, so a second byte of 0x10 fails.
    for (uint32_t bit = bits; bit < 8u * size; ++bit)
        if (bytes[bit / 8] & (1u << (bit % 8))) return false;
    return true;
}

template <class Objects>
auto findCell(Objects& objects, uint16_t index, uint8_t subindex, uint32_t& abortCode)
    -> decltype(&objects.begin()->second.cells.begin()->second)
{
    // A missing object is reported before a missing subindex; the template serves both the const
    // and the non-const dictionary.
    const auto object = objects.find(index);
    if (object == objects.end()) {
        abortCode = kAbortObjectMissing;
        return nullptr;
    }
    const auto cell = object->second.cells.find(subindex);
    if (cell == object->second.cells.end()) {
        abortCode = kAbortSubindexMissing;
        return nullptr;
    }
    return &cell->second;
}

} // namespace

ObjectDictionary ObjectDictionary::of(const std::vector<DictionaryObject>& objects)
{
    ObjectDictionary dictionary;
    for (const DictionaryObject& source : objects) {
        const SdoAddress address = addressOf(source.entry.index);
        // The first object with a given index wins; later ones, and ones whose address cannot be
        // read, are skipped.
        if (!address.valid || dictionary.hasObject(address.index)) continue;
        Object& object = dictionary.objects_[address.index];
        // A plain variable has a single cell, at subindex 0.
        if (source.subObjects.empty()) {
            object.cells[0] = cellOf(source.entry, bitsOf(source.entry.bitSize));
            continue;
        }
        object.record = true;
        object.cells[0] = countCell(source);
        for (const DictionaryEntry& sub : source.subObjects) {
            const SdoAddress member = addressOf(sub.index);
            if (!member.valid) continue;
            object.cells[member.subindex] =
                cellOf(sub, sub.bitSize.empty() ? elementBits(source) : bitsOf(sub.bitSize));
        }
    }
    return dictionary;
}

int16_t ObjectDictionary::upload(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes,
                                 uint32_t& abortCode) const
{
    abortCode = kAbortNone;
    const DictionaryCell* cell = findCell(objects_, index, subindex, abortCode);
    if (!cell) return kKdxSdoAccessFailed;
    if (cell->access == EntryAccess::WriteOnly) return refuse(kAbortReadOfWriteOnly, abortCode);
    // Size 0 asks for an unsized transfer: the value goes out zero-padded to
    // kUnsizedTransferBytes, if it fits.
    if (size == 0) {
        if (cell->bytes.size() > kUnsizedTransferBytes) return refuse(kAbortLengthTooHigh, abortCode);
        return copyOut(cell->bytes, kUnsizedTransferBytes, bytes);
    }
    const Object& object = objects_.at(index);
    // A read of a record's subindex 0 with more than one byte is a complete access and returns the
    // packed record, cut or padded to size.
    if (object.record && subindex == 0 && size > 1) return copyOut(wholeRecord(object), size, bytes);
    // Numbers must be read with their exact size; text may be read with any size.
    if (!cell->text && size != cell->bytes.size()) return refuse(kAbortLengthMismatch, abortCode);
    return copyOut(cell->bytes, size, bytes);
}

int16_t ObjectDictionary::download(uint16_t index, uint8_t subindex, uint16_t size, const uint8_t* bytes,
                                   uint32_t& abortCode)
{
    abortCode = kAbortNone;
    DictionaryCell* cell = findCell(objects_, index, subindex, abortCode);
    if (!cell) return kKdxSdoAccessFailed;
    if (cell->access == EntryAccess::ReadOnly) return refuse(kAbortWriteToReadOnly, abortCode);
    if (size == 0) {
        if (cell->bytes.size() > kUnsizedTransferBytes) return refuse(kAbortLengthTooHigh, abortCode);
        // Size 0 writes the whole cell from the caller's bytes.
        size = static_cast<uint16_t>(cell->bytes.size());
    }
    if (size > cell->bytes.size()) return refuse(kAbortLengthTooHigh, abortCode);
    // Text may be shorter than the cell; numbers must fill it and leave every bit past their bit
    // size clear.
    if (!cell->text && size < cell->bytes.size()) return refuse(kAbortLengthTooLow, abortCode);
    if (!cell->text && !fitsBits(bytes, size, cell->bits)) return refuse(kAbortValueRangeExceeded, abortCode);
    // The rest of the cell is zeroed, so a shorter text replaces the old one entirely.
    std::fill(std::copy_n(bytes, size, cell->bytes.begin()), cell->bytes.end(), 0);
    return kKdxOk;
}

std::vector<uint8_t> ObjectDictionary::wholeRecord(const Object& object)
{
    // The 16-bit count comes first: its low byte is the subindex 0 value and its high byte is
    // zero.
    std::vector<uint8_t> packed(kCompleteAccessCountBits / 8, 0);
    packed[0] = object.cells.at(0).bytes.at(0);
    size_t bit = kCompleteAccessCountBits;
    for (const auto& [subindex, cell] : object.cells) {
        if (subindex == 0) continue;
        // Entries follow bit after bit with no padding: count 2 and two 8-bit entries 0x12 and
        // 0x34 give 02 00 12 34, while a 1-bit entry followed by an 8-bit one straddles a byte.
        for (uint32_t i = 0; i < cell.bits; ++i, ++bit) {
            if (bit / 8 == packed.size()) packed.push_back(0);
            if (cell.bytes[i / 8] & (1u << (i % 8))) packed[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
    return packed;
}

std::vector<EntryAddress> ObjectDictionary::writableEntries() const
{
    std::vector<EntryAddress> writable;
    for (const auto& [index, object] : objects_)
        for (const auto& [subindex, cell] : object.cells)
            if (cell.access != EntryAccess::ReadOnly) writable.push_back({index, subindex});
    return writable;
}

const DictionaryCell* ObjectDictionary::cell(uint16_t index, uint8_t subindex) const
{
    uint32_t ignored = 0;
    return findCell(objects_, index, subindex, ignored);
}

bool ObjectDictionary::setRawBytes(uint16_t index, uint8_t subindex, const std::vector<uint8_t>& bytes)
{
    uint32_t ignored = 0;
    DictionaryCell* cell = findCell(objects_, index, subindex, ignored);
    // Only a value of the cell's current length is taken, and access rights are not checked.
    if (!cell || cell->bytes.size() != bytes.size()) return false;
    cell->bytes = bytes;
    return true;
}
