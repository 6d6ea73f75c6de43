// Where a module's process data lies: the PDOs that its assignment objects (0x1C12 for the
// outputs, 0x1C13 for the inputs) name, in order, and the entries that their mapping objects
// (0x1600-0x17FF, 0x1A00-0x1BFF) map, in order, packed bit by bit from bit 0 of the image.
// Each mapping word is index << 16 | subindex << 8 | bit length; index 0 is a gap.
#pragma once

#include "ObjectDictionary.h"

#include <cstdint>
#include <string>
#include <vector>

enum class PdoDirection {
    Outputs, // RxPDOs: what the master sends, written into the module's objects
    Inputs,  // TxPDOs: what the module sends back from its objects
};

struct MappedEntry {
    EntryAddress entry;
    uint32_t bitOffset; // from bit 0 of the direction's image
    uint32_t bits;
};

struct PdoImage {
    std::vector<MappedEntry> entries; // gaps left out
    uint32_t bits = 0;                // the whole image, gaps included
    uint32_t bytes() const { return (bits + 7) / 8; }
};

// The layout of one direction, or why the objects describe none: a PDO the assignment names
// that is not a mapping object of that direction, or a mapping word that names no entry of
// the dictionary, a mismatching size, an entry the direction cannot carry (a read-only entry
// among the outputs, a write-only one among the inputs) or an output entry mapped twice.
// A dictionary without the assignment object has no process data in that direction.
struct PdoLayout {
    PdoImage image;
    std::string error; // empty when the objects describe a layout

    explicit operator bool() const { return error.empty(); }
};

PdoLayout pdoLayout(const ObjectDictionary& dictionary, PdoDirection direction);

// Copies bits bits from bit sourceBit of source to bit targetBit of target, bit 0 being the
// least significant bit of the first byte; the other bits of target stay.
void copyBits(const uint8_t* source, uint32_t sourceBit, uint8_t* target, uint32_t targetBit, uint32_t bits);
