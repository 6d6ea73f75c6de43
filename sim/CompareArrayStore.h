// The compare array store of the compare module: 0xF008:07 moved from 0 to 1, with the store
// code word in 0xF008:01 and the module in PRE-OPERATIONAL, copies the compare arrays of both
// channels into the EEPROM image, where the module finds them at its next power-up.
#pragma once

#include "ObjectDictionary.h"

#include <cstdint>
#include <vector>

// Four hundred entries take a while to write; well within the utility's 10 s wait.
constexpr int64_t kCompareArrayStoreMs = 4000;

// The position and DO trigger of every entry of both channels' arrays that the module has.
std::vector<EntryAddress> compareArrayEntries(uint32_t productCode, const ObjectDictionary& dictionary);
