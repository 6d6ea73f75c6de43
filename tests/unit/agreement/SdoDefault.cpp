/*
 * Turns a default-value text of the dictionary file into the bytes an entry of the given size
 * holds, so it can be compared with a module's entry. String types are converted to Windows-1252
 * and copied, cut or zero-padded to the size. Every other text is read as one number and written
 * little-endian.
 */
#include "SdoDefault.h"

#include "NumberText.h"
#include "Windows1252.h"

#include <algorithm>

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// 0xIIII:SS,BB: object index, subindex and bit length packed as in a PDO mapping entry.
uint64_t mappingWord(const std::string& text)
{
    const size_t colon = text.find(':');
    const size_t comma = text.find(',', colon);
    // The casts cut each part to its width: the index fills bits 16 to 31, the sub-index bits 8 to
    // 15 and the bit length bits 0 to 7.
    const uint64_t index = static_cast<uint16_t>(int_(text.substr(0, colon), 16));
    const uint64_t subindex = static_cast<uint8_t>(int_(text.substr(colon + 1, comma - colon - 1), 16));
    const uint64_t bits = static_cast<uint8_t>(int_(text.substr(comma + 1)));
    return index << 16 | subindex << 8 | bits;
}

uint64_t numberOf(const std::string& text)
{
    // A number wrapped in '>' and '<' is read from between them.
    if (text.size() > 2 && text.front() == '>' && text.back() == '<') return int_(text.substr(1, text.size() - 2));
    // Any text containing "---" stands for no default and counts as 0.
    if (contains(text, "---")) return 0;
    if (text.rfind("0x", 0) == 0 && contains(text, ":") && contains(text, ",")) return mappingWord(text);
    const size_t open = text.find('(');
    // For a text such as "0x... (n)", the number in parentheses is read instead of the hexadecimal
    // before it.
    if (text.rfind("0x", 0) == 0 && open != std::string::npos && text.back() == ')')
        return int_(text.substr(open + 1, text.size() - open - 2));
    return int_(text, 16);
}

} // namespace

std::vector<uint8_t> defaultBytes(const std::string& valueText, const std::string& type, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    if (contains(type, "STRING")) {
        const std::string text = toWindows1252(valueText);
        std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
        return bytes;
    }
    const uint64_t number = numberOf(valueText);
    // Little-endian, so 0x1234 with size 2 gives {0x34, 0x12}; bytes past the eighth stay 0.
    for (size_t i = 0; i < bytes.size() && i < 8; ++i) bytes[i] = static_cast<uint8_t>(number >> (8 * i));
    return bytes;
}
