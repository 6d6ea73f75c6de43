// What the dictionary windows derive from the texts of a tree row: the SDO address and size,
// the value text, and whether the row is read from the slave and may be edited.
#pragma once

#include "DictionaryFile.h"

#include <cstdint>
#include <string>

// The seven columns of a row, in store order.
struct SdoRow {
    std::string index; // 1018, or 1018:01 for a sub-object
    std::string name;
    std::string access;
    std::string current;
    std::string defaultValue;
    std::string type;
    std::string size; // bit size
};

// The current value a top-level row starts with: the count form of its default, or nothing.
// Sub-object rows start with nothing.
const std::string& initialCurrentValue(const DictionaryEntry& object);

// The bit size text read as a number, in whole bytes; 0 for an empty or unreadable size, and
// for one that the library's 16-bit size cannot carry.
int sizeInBytes(const std::string& bitSizeText);

struct SdoAddress {
    uint16_t index = 0;
    uint8_t subindex = 0;
    bool valid = false; // false when the text names no 16-bit index or no one-byte subindex
};

// Index before the first ":", subindex after it, both hexadecimal; subindex 0 without ":".
SdoAddress addressOf(const std::string& indexText);

// The current value, or the default while nothing was read.
const std::string& valueText(const SdoRow& row);

// Read from the slave: RW or RO access, a value that is neither a count (<) nor unmapped
// (---), and an address and a size that the library can take. A row without a size is read
// and written with size 0, which leaves the length to the slave.
bool isReadable(const SdoRow& row);
bool isWritable(const SdoRow& row);
