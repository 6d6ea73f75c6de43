/*
 * Turns a 32-bit read buffer into the text shown for a value, and keeps the value dialog's hex and
 * decimal entries in step. shownValue first sign-extends the buffer by type through valueOfBuffer.
 * It then picks latin1 text, an enumeration text or numberText by searching the type text.
 */
#include "SdoValueText.h"

#include "NumberText.h"

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The bits of a value of size bytes; size 0 is the whole 32-bit transfer value.
int bitsOfSize(int size) { return size > 0 ? size * 8 : 32; }

} // namespace

int64_t valueOfBuffer(uint32_t buffer, const std::string& type)
{
    // Only the low byte counts: buffer 0xFE gives -2 for SINT; an unsigned type gives the whole
    // buffer, 254.
    if (type == "SINT") return static_cast<int8_t>(buffer & 0xFF);
    if (type == "INT") return static_cast<int16_t>(buffer & 0xFFFF);
    if (type == "DINT") return static_cast<int32_t>(buffer);
    return buffer;
}

std::string numberText(int64_t value, int size)
{
    // Size 2 and value -2: 16 bits and 4 digits give "0xFFFE(-2)".
    return "0x" + hexPadded(value, bitsOfSize(size), size * 2) + "(" + std::to_string(value) + ")";
}

int64_t enumValueOf(const std::string& enumText) { return int_(enumText.substr(0, enumText.find(':'))); }

std::optional<std::string> enumTextOf(const std::vector<std::string>& enums, int64_t value)
{
    for (const std::string& text : enums)
        if (enumValueOf(text) == value) return text;
    return std::nullopt;
}

std::optional<std::string> shownValue(uint32_t buffer, const std::string& type, int size,
                                      const std::vector<std::string>* enums)
{
    const int64_t value = valueOfBuffer(buffer, type);
    // String types show the raw buffer's characters, not the signed value.
    if (contains(type, "STRING")) return latin1Text(buffer);
    if (contains(type, "DT")) return enums ? enumTextOf(*enums, value) : std::nullopt;
    return numberText(value, size);
}

std::string hexEntryText(const std::string& decimalText, int width)
{
    return hex_neg(int_(decimalText), bitsOfSize(width));
}

std::string decimalEntryText(const std::string& hexText)
{
    // Hex "FFFE" gives 65534; the cast prints a negative read as its unsigned 64-bit value.
    return std::to_string(static_cast<uint64_t>(int_(hexText, 16)));
}

int widthOfLabel(const std::string& label)
{
    // Label "16" gives 2 bytes; a label under 8, or one that does not read, gives 1.
    const int64_t bytes = int_(label) / 8;
    return bytes > 0 ? static_cast<int>(bytes) : 1;
}
