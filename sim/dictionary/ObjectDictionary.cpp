/*
 * Answers SDO uploads, downloads and entry descriptions from a map of objects, each a map of cells
 * by subindex. Every request first finds its cell with findCell, which sets the CoE abort code for
 * a missing object or subindex, then checks access and length before copying bytes. A complete
 * access to a record packs its entries bit by bit behind a 16-bit count. cell and setRawBytes skip
 * the access and range checks.
 */
#include "ObjectDictionary.h"

#include "CoeAbort.h"
#include "KdxResult.h"

#include <algorithm>
#include <cstring>

namespace {

// A complete access carries subindex 0 in 16 bits.
constexpr uint32_t kCompleteAccessCountBits = 16;

// Copies at most size bytes of the value and zero-fills the rest of the caller's buffer, so a
// 2-byte string read into 4 bytes ends in two zeros.
int16_t copyOut(const std::vector<uint8_t>& value, uint16_t size, uint8_t* bytes)
{
    const size_t length = std::min<size_t>(value.size(), size);
    std::memcpy(bytes, value.data(), length);
    std::memset(bytes + length, 0, size - length);
    return kKdxOk;
}

// Records the abort code and gives the device-library failure that every refusal returns.
int16_t refuse(uint32_t abort, uint32_t& abortCode)
{
    abortCode = abort;
    return kKdxSdoAccessFailed;
}

// Whether a value of size bytes has no bits set beyond the entry's bit size.
bool fitsBits(const uint8_t* bytes, uint16_t size, uint32_t bits)
{
    // Example: 12 bits in 2 bytes checks bits 12 to 15, so 0x0FFF passes and 0x1000 fails.
    for (uint32_t bit = bits; bit < 8u * size; ++bit)
        if (bytes[bit / 8] & (1u << (bit % 8))) return false;
    return true;
}

// Serves both the const and the mutable lookups: the return type follows the constness of objects,
// so download gets a cell it can write.
template <class Objects>
auto findCell(Objects& objects, uint16_t index, uint8_t subindex, uint32_t& abortCode)
    -> decltype(&objects.begin()->second.cells.begin()->second)
{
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

bool ObjectDictionary::add(uint16_t index, bool record, std::map<uint8_t, DictionaryCell> cells)
{
    if (hasObject(index)) return false;
    objects_[index] = Object{record, std::move(cells)};
    return true;
}

int16_t ObjectDictionary::upload(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes,
                                 uint32_t& abortCode) const
{
    abortCode = kAbortNone;
    const DictionaryCell* cell = findCell(objects_, index, subindex, abortCode);
    if (!cell) return kKdxSdoAccessFailed;
    if (cell->access == EntryAccess::WriteOnly) return refuse(kAbortReadOfWriteOnly, abortCode);
    // An unsized upload always fills all 4 bytes of the buffer, the entry's bytes first.
    if (size == 0) {
        if (cell->bytes.size() > kUnsizedTransferBytes) return refuse(kAbortLengthTooHigh, abortCode);
        return copyOut(cell->bytes, kUnsizedTransferBytes, bytes);
    }
    const Object& object = objects_.at(index);
    // A record's subindex 0 read with one byte gives only the count. Read with more bytes, it
    // gives the packed record, cut or zero-padded to size.
    if (object.record && subindex == 0 && size > 1) return copyOut(wholeRecord(object), size, bytes);
    // Strings accept any size, cut or zero-padded; other entries need their exact byte length.
    if (!cell->text && size != cell->bytes.size()) return refuse(kAbortLengthMismatch, abortCode);
    return copyOut(cell->bytes, size, bytes);
}

int16_t ObjectDictionary::uploadEntry(uint16_t index, uint8_t subindex, std::vector<uint8_t>& bytes,
                                      uint32_t& abortCode) const
{
    abortCode = kAbortNone;
    const DictionaryCell* cell = findCell(objects_, index, subindex, abortCode);
    if (!cell) return kKdxSdoAccessFailed;
    if (cell->access == EntryAccess::WriteOnly) return refuse(kAbortReadOfWriteOnly, abortCode);
    bytes = cell->bytes;
    return kKdxOk;
}

int16_t ObjectDictionary::uploadObject(uint16_t index, std::vector<uint8_t>& bytes, uint32_t& abortCode) const
{
    abortCode = kAbortNone;
    const auto object = objects_.find(index);
    if (object == objects_.end()) return refuse(kAbortObjectMissing, abortCode);
    if (!object->second.record) return refuse(ecat::coe::abortcode::kCompleteAccessUnsupported, abortCode);
    bytes = wholeRecord(object->second);
    return kKdxOk;
}

int16_t ObjectDictionary::describe(uint16_t index, uint8_t subindex, EntryDescription& description,
                                   uint32_t& abortCode) const
{
    abortCode = kAbortNone;
    const DictionaryCell* cell = findCell(objects_, index, subindex, abortCode);
    if (!cell) return kKdxSdoAccessFailed;
    description.dataType = cell->dataType;
    // A string reports its byte length times 8; other entries report their declared bit size.
    description.bitLength = static_cast<uint16_t>(cell->text ? 8 * cell->bytes.size() : cell->bits);
    description.access = cell->access;
    return kKdxOk;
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
        size = static_cast<uint16_t>(cell->bytes.size());
    }
    // A longer value is always refused. A shorter one passes only for strings, and the string's
    // remaining bytes are cleared.
    if (size > cell->bytes.size()) return refuse(kAbortLengthTooHigh, abortCode);
    if (!cell->text && size < cell->bytes.size()) return refuse(kAbortLengthTooLow, abortCode);
    // Bits above the entry's bit size must be clear, so writing 0x1000 to a 12-bit entry aborts
    // with a range error.
    if (!cell->text && !fitsBits(bytes, size, cell->bits)) return refuse(kAbortValueRangeExceeded, abortCode);
    std::fill(std::copy_n(bytes, size, cell->bytes.begin()), cell->bytes.end(), 0);
    return kKdxOk;
}

std::vector<uint8_t> ObjectDictionary::wholeRecord(const Object& object)
{
    // The first byte is the count from subindex 0 and the second stays zero. Entries follow in
    // subindex order at their bit sizes. For example, count 2 with an 8-bit and a 16-bit entry
    // gives 5 bytes.
    std::vector<uint8_t> packed(kCompleteAccessCountBits / 8, 0);
    packed[0] = object.cells.at(0).bytes.at(0);
    size_t bit = kCompleteAccessCountBits;
    for (const auto& [subindex, cell] : object.cells) {
        if (subindex == 0) continue;
        for (uint32_t i = 0; i < cell.bits; ++i, ++bit) {
            if (bit / 8 == packed.size()) packed.push_back(0);
            if (cell.bytes[i / 8] & (1u << (i % 8))) packed[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
    return packed;
}

std::vector<EntryAddress> ObjectDictionary::entries() const
{
    std::vector<EntryAddress> all;
    for (const auto& [index, object] : objects_)
        for (const auto& [subindex, cell] : object.cells) all.push_back({index, subindex});
    return all;
}

std::vector<EntryAddress> ObjectDictionary::writableEntries() const
{
    std::vector<EntryAddress> writable;
    // Write-only entries count as writable, along with read-write ones.
    for (const EntryAddress& entry : entries())
        if (cell(entry.index, entry.subindex)->access != EntryAccess::ReadOnly) writable.push_back(entry);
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
    // Only the byte count must match; access rights and the bit range are not checked.
    if (!cell || cell->bytes.size() != bytes.size()) return false;
    cell->bytes = bytes;
    return true;
}
