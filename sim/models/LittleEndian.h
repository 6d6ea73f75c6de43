// The modules hold numbers little-endian, as CoE sends them: the least significant byte
// first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The number in the first bytes (at most four).
uint32_t littleEndianWord(const uint8_t* bytes, size_t count);
inline uint32_t littleEndianWord(const std::vector<uint8_t>& bytes)
{
    return littleEndianWord(bytes.data(), bytes.size());
}

// Writes the value's low bytes over the bytes (at most eight); the rest stay.
void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t value);
