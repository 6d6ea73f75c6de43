/*
 * Helpers for text taken from files: loading a file by its UTF-8 name, mapping a byte offset to a
 * 1-based line, and turning Latin-1 codes, alone or packed into a 32-bit word, into UTF-8.
 */
#include "TextFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

bool readWholeFile(const std::string& utf8Path, std::string& text)
{
    std::ifstream in(std::filesystem::u8path(utf8Path), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    text.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(&text[0], static_cast<std::streamsize>(text.size())));
}

size_t lineAtOffset(const std::string& text, std::ptrdiff_t offset)
{
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return static_cast<size_t>(std::count(text.begin(), end, '\n')) + 1;
}

// "fw.v2.bin" gives "fw"; a name without a dot is returned whole.
std::string fileTitle(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

void appendLatin1(std::string& utf8, unsigned char code)
{
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else {
        // Code 0xE9 becomes the two bytes C3 A9.
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string latin1Text(uint32_t word)
{
    std::string text;
    // Bytes are taken from the low end and zero bytes are skipped, so 0x00006261 gives "ab".
    for (; word != 0; word >>= 8)
        if (const unsigned char code = word & 0xFF) appendLatin1(text, code);
    return text;
}
