// What a module has stored in its EEPROM: the values of a set of its dictionary entries,
// byte for byte. Each store replaces the values of the entries it covers and leaves the
// others, so the parameter store and the compare array store share one image. At power-up
// the module starts its dictionary from the image.
#pragma once

#include "ObjectDictionary.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class EepromImage {
public:
    using Key = std::pair<uint16_t, uint8_t>; // index, subindex
    using Values = std::map<Key, std::vector<uint8_t>>;

    // Copies the entries' current bytes from the dictionary; entries it lacks are left out.
    void keep(const ObjectDictionary& dictionary, const std::vector<EntryAddress>& entries);
    // Takes in the values of another image, replacing those of the same entries.
    void merge(const EepromImage& other);
    // Sets every kept entry that the dictionary still has in the same size.
    void restoreInto(ObjectDictionary& dictionary) const;

    void set(uint16_t index, uint8_t subindex, std::vector<uint8_t> bytes);
    const Values& values() const { return values_; }
    bool empty() const { return values_.empty(); }

private:
    Values values_;
};
