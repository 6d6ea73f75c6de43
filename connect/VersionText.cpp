/*
 * Turns a 32-bit word into UTF-8 text, first character in the low byte, reading each byte as ISO
 * 8859-1.
 */
#include "VersionText.h"

std::string versionText(uint32_t word)
{
    std::string text;
    for (; word != 0; word >>= 8) {
        const unsigned char byte = word & 0xFF;
        if (byte == 0) continue;
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            // A byte of 0x80 or above becomes two UTF-8 bytes: 0xE9 gives 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}
