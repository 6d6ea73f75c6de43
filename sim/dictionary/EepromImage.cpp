/*
 * Holds entry bytes in a map keyed by index and sub-index: keep and set write into it, merge folds
 * another image in, and restoreInto hands every stored value back to the dictionary through
 * setRawBytes.
 */
#include "EepromImage.h"

void EepromImage::keep(const ObjectDictionary& dictionary, const std::vector<EntryAddress>& entries)
{
    // The same address given twice simply stores the same bytes again, because the map key is the
    // address.
    for (const EntryAddress& entry : entries)
        if (const DictionaryCell* cell = dictionary.cell(entry.index, entry.subindex))
            values_[{entry.index, entry.subindex}] = cell->bytes;
}

void EepromImage::merge(const EepromImage& other)
{
    // The other image wins for every address the two share.
    for (const auto& [key, bytes] : other.values_) values_[key] = bytes;
}

void EepromImage::restoreInto(ObjectDictionary& dictionary) const
{
    // An entry that a firmware update resized or removed keeps its default.
    for (const auto& [key, bytes] : values_) dictionary.setRawBytes(key.first, key.second, bytes);
}

void EepromImage::set(uint16_t index, uint8_t subindex, std::vector<uint8_t> bytes)
{
    values_[{index, subindex}] = std::move(bytes);
}
