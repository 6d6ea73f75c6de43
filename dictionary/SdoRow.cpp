/*
 * Derives from the text columns of a dictionary row its SDO address, its size in whole bytes, the
 * value text to show, and whether the row may be read and written. isWritable adds RW access to
 * isReadable, which checks the access, the value from valueText, the bit size against kMostBits,
 * and the address from addressOf.
 */
#include "SdoRow.h"

#include "NumberText.h"

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

const std::string kNothing;

} // namespace

const std::string& initialCurrentValue(const DictionaryEntry& object)
{
    // A default holding "<" becomes the starting current value; any other default leaves current
    // empty, so valueText falls back to the default.
    return contains(object.defaultValue, "<") ? object.defaultValue : kNothing;
}

namespace {

// 0xFFFF bytes in bits, 524280: the most a 16-bit byte size can carry.
constexpr int64_t kMostBits = 8 * 0xFFFF;

} // namespace

int sizeInBytes(const std::string& bitSizeText)
{
    const int64_t bits = int_(bitSizeText);
    if (bits <= 0 || bits > kMostBits) return 0;
    // Rounds up to whole bytes: 12 bits give (12 + 7) / 8 = 2, and 8 bits give 1.
    return static_cast<int>((bits + 7) / 8);
}

SdoAddress addressOf(const std::string& indexText)
{
    const size_t colon = indexText.find(':');
    const int64_t index = int_(indexText.substr(0, colon), 16);
    // "1018" has no colon and gets subindex 0; "1018:01" reads 01 as hex, giving subindex 1.
    const int64_t subindex = colon == std::string::npos ? 0 : int_(indexText.substr(colon + 1), 16);
    SdoAddress address;
    // Out-of-range numbers are still cast below; callers must check valid before using index or
    // subindex.
    address.valid = index >= 0 && index <= 0xFFFF && subindex >= 0 && subindex <= 0xFF;
    address.index = static_cast<uint16_t>(index);
    address.subindex = static_cast<uint8_t>(subindex);
    return address;
}

const std::string& valueText(const SdoRow& row) { return row.current.empty() ? row.defaultValue : row.current; }

bool isReadable(const SdoRow& row)
{
    if (row.access != "RW" && row.access != "RO") return false;
    const std::string& value = valueText(row);
    if (contains(value, "<") || contains(value, "---")) return false;
    return int_(row.size) <= kMostBits && addressOf(row.index).valid;
}

bool isWritable(const SdoRow& row) { return row.access == "RW" && isReadable(row); }
