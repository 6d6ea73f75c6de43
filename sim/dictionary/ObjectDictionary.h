// A virtual module's CoE object dictionary: every entry of its model with its access right,
// its size and its value as bytes, and the way a CoE slave answers SDO uploads and
// downloads. Values live as long as the module is powered; nothing is kept over a restart.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

enum class EntryAccess { ReadOnly, ReadWrite, WriteOnly };

// A transfer of size 0 leaves the length to the entry, as a CoE upload carries its own and an
// expedited download without a size indication takes the entry's. The caller's buffer then
// holds 4 bytes, so an entry longer than that is refused with 0x06070012.
constexpr size_t kUnsizedTransferBytes = 4;

struct DictionaryCell {
    uint32_t bits = 0; // 0 when the description gives no size: every transfer but size 0 mismatches
    EntryAccess access = EntryAccess::ReadOnly;
    bool text = false;          // a string: transfers of up to its length pass
    std::vector<uint8_t> bytes; // bits / 8 rounded up, numbers little-endian
    uint16_t dataType = 0;      // the CoE data type index (EcatWire.h), 0 when the description has none
};

// What the SDO information service tells of an entry.
struct EntryDescription {
    uint16_t dataType = 0;
    uint16_t bitLength = 0;
    EntryAccess access = EntryAccess::ReadOnly;
};

struct EntryAddress {
    uint16_t index;
    uint8_t subindex;
    bool operator==(const EntryAddress& other) const { return index == other.index && subindex == other.subindex; }
};

class ObjectDictionary {
public:
    // Adds an object with its entries by subindex; a record or an array holds the number of
    // its entries at subindex 0. False, leaving the dictionary as it was, when the index is
    // taken: the first object of an index wins.
    bool add(uint16_t index, bool record, std::map<uint8_t, DictionaryCell> cells);

    bool hasObject(uint16_t index) const { return objects_.count(index) != 0; }

    // An SDO upload of size bytes into bytes (4 for size 0); a device-library result, with the
    // CoE abort code when the module refused. Subindex 0 of a record read with more than one
    // byte gives the whole record as a complete access does: subindex 0 in 16 bits, then the
    // entries packed by their bit sizes.
    int16_t upload(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes, uint32_t& abortCode) const;
    // Uploads as they come over the wire, where the response carries the length: the entry's
    // own bytes, and the whole object as a complete access from subindex 0 gives it (a
    // record's or array's; 0x06010004 for an object without entries).
    int16_t uploadEntry(uint16_t index, uint8_t subindex, std::vector<uint8_t>& bytes, uint32_t& abortCode) const;
    int16_t uploadObject(uint16_t index, std::vector<uint8_t>& bytes, uint32_t& abortCode) const;
    int16_t describe(uint16_t index, uint8_t subindex, EntryDescription& description, uint32_t& abortCode) const;
    // An SDO download of size bytes; for size 0 the entry's own length of the 4 bytes given.
    int16_t download(uint16_t index, uint8_t subindex, uint16_t size, const uint8_t* bytes, uint32_t& abortCode);

    // Every entry, and those that are not read-only, in index and subindex order.
    std::vector<EntryAddress> entries() const;
    std::vector<EntryAddress> writableEntries() const;
    // For a store that keeps entries over a power cycle: the bytes of one entry, read and set
    // as they stand.
    const DictionaryCell* cell(uint16_t index, uint8_t subindex) const;
    // False when there is no such entry or the bytes are not of its size.
    bool setRawBytes(uint16_t index, uint8_t subindex, const std::vector<uint8_t>& bytes);

private:
    struct Object {
        bool record = false; // has entries beyond subindex 0
        std::map<uint8_t, DictionaryCell> cells;
    };

    static std::vector<uint8_t> wholeRecord(const Object& object);

    std::map<uint16_t, Object> objects_;
};
