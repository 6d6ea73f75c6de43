// The bytes a virtual module's dictionary entry starts with, from the default text that the
// sdo structure gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The number in the first bytes (at most four), little-endian as the modules hold numbers.
uint32_t littleEndianWord(const uint8_t* bytes, size_t count);
inline uint32_t littleEndianWord(const std::vector<uint8_t>& bytes) { return littleEndianWord(bytes.data(), bytes.size()); }

// Writes the value's low bytes little-endian over the bytes (at most eight); the rest stay.
void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t value);

// The default in size bytes, numbers little-endian:
//   numeric 0x03E8(1000) -> 1000            bare hex 01 -> 1
//   count >4< -> 4                          string (a STRING type) -> its characters
//   mapping 0x6041:00000000,16 -> the mapping word 0x60410010
//   unmapped ---- , empty or unreadable text -> 0
// Strings are cut or filled with zeros to size; numbers keep their low size bytes.
std::vector<uint8_t> defaultBytes(const std::string& valueText, const std::string& type, size_t size);
