// Where the array compare of an encoder channel finds its positions: the module's compare
// array objects and the channel's end index object. The compare reads an entry only when it
// comes up, so SDO writes to the array while a compare runs change what it uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// Entries of each channel's compare array.
constexpr uint16_t kCompareArrayEntries = 200;

// The object of a compare array entry: 0x2000 + 0x200 × channel + entry.
constexpr uint16_t compareArrayObject(uint16_t channel, uint16_t entry)
{
    return static_cast<uint16_t>(0x2000 + 0x200 * channel + entry);
}

class CompareTable {
public:
    virtual ~CompareTable() = default;
    // The compare position of an entry; nothing when it cannot be read.
    virtual std::optional<int32_t> position(uint16_t channel, uint16_t entry) const = 0;
    // The last entry that the channel's array compare uses; nothing when it cannot be read.
    virtual std::optional<uint16_t> endIndex(uint16_t channel) const = 0;
};

// The compare table of a module, read from its own object dictionary: entry i of channel n
// at 0x2000 + 0x200 × n + i (subindex 1, the position, 4 bytes), the end index at
// 0x8001 + 0x10 × n (subindex 0x0B, 2 bytes).
class ObjectCompareTable : public CompareTable {
public:
    // Reads size bytes of an object into bytes (little-endian); returns a device-library result.
    using ReadObject = std::function<int16_t(uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes)>;

    explicit ObjectCompareTable(ReadObject read) : read_(std::move(read)) {}

    std::optional<int32_t> position(uint16_t channel, uint16_t entry) const override;
    std::optional<uint16_t> endIndex(uint16_t channel) const override;

private:
    std::optional<uint32_t> readUnsigned(uint16_t index, uint8_t subindex, uint16_t size) const;

    ReadObject read_;
};
