// The bytes that a default of the dictionary file stands for, as the utility's windows read
// its text forms; what a module must hold when it agrees with the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The default in size bytes, numbers little-endian:
//   numeric 0x03E8(1000) -> 1000            bare hex 01 -> 1
//   count >4< -> 4                          string (a STRING type) -> its characters
//   mapping 0x6041:00000000,16 -> the mapping word 0x60410010
//   unmapped ---- , empty or unreadable text -> 0
// Strings are cut or filled with zeros to size; numbers keep their low size bytes.
std::vector<uint8_t> defaultBytes(const std::string& valueText, const std::string& type, size_t size);
