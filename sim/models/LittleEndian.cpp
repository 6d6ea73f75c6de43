/*
 * Reads and writes numbers least significant byte first. Reading stops at four bytes and writing
 * at eight, or at the buffer's end if sooner.
 */
#include "LittleEndian.h"

uint32_t littleEndianWord(const uint8_t* bytes, size_t count)
{
    uint32_t value = 0;
    // For example, bytes E8 03 give 0x03E8, which is 1000.
    for (size_t i = 0; i < count && i < 4; ++i) value |= uint32_t{bytes[i]} << (8 * i);
    return value;
}

void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t value)
{
    for (size_t i = 0; i < bytes.size() && i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
