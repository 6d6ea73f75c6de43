// A module's firmware reading its command objects into a struct of numbers, and writing a
// struct of numbers into its status objects, by a table of where each field lives. Numbers
// are the 32-bit pattern of the entry's bytes; an entry the dictionary lacks reads 0 and is
// not written. Units (axes, channels) repeat the objects at a stride, so every index of a
// table is moved by the unit's offset.
#pragma once

#include "LittleEndian.h"
#include "ObjectDictionary.h"

#include <cstdint>
#include <vector>

template <class Values>
struct ObjectField {
    uint32_t Values::*value;
    uint16_t index;
    uint8_t subindex;
};

template <class Values>
using FieldTable = std::vector<ObjectField<Values>>;

template <class Values>
Values readFields(const ObjectDictionary& dictionary, const FieldTable<Values>& fields, uint16_t offset)
{
    Values values{};
    for (const ObjectField<Values>& field : fields)
        if (const DictionaryCell* cell = dictionary.cell(static_cast<uint16_t>(field.index + offset), field.subindex))
            values.*field.value = littleEndianWord(cell->bytes);
    return values;
}

// Status objects are read-only to the master; the firmware writes them as they stand.
template <class Values>
void writeFields(ObjectDictionary& dictionary, const FieldTable<Values>& fields, uint16_t offset, const Values& values)
{
    for (const ObjectField<Values>& field : fields) {
        const auto index = static_cast<uint16_t>(field.index + offset);
        const DictionaryCell* cell = dictionary.cell(index, field.subindex);
        if (!cell) continue;
        std::vector<uint8_t> bytes(cell->bytes.size(), 0);
        putLittleEndian(bytes, values.*field.value);
        dictionary.setRawBytes(index, field.subindex, bytes);
    }
}
