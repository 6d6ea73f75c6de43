/*
 * Parses integer text in two strictness modes through one shared reader, and formats integers as
 * upper-case hexadecimal. int_ and readInt accept a 0x prefix and let values wrap past 64 bits,
 * while readExactInteger refuses both. hex_neg and hexPadded both build on hex_.
 */
#include "NumberText.h"

#include <cctype>
#include <cstdint>

namespace {

// The cast to unsigned char keeps bytes of 0x80 and above from reaching std::isspace as negative
// values, which the standard does not allow.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Chooses whether digits past 64 bits wrap modulo 2^64 or make the whole read fail.
enum class Beyond64Bits { KeepLowBits, Refuse };

// Reads [blanks][sign][0x|0X when hexadecimal and allowed]digits[blanks]; false when anything
// is left over.
bool readInteger(const std::string& text, int base, bool hexPrefix, Beyond64Bits beyond, int64_t& out)
{
    size_t pos = 0;
    const size_t end = text.size();
    while (pos < end && isBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The prefix is skipped only when two characters remain, and only after the sign, so "-0x10"
    // reads as -16. A lone "0x" is skipped too, leaves no digits and fails.
    if (hexPrefix && base == 16 && pos + 1 < end && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        pos += 2;
    const auto wide = static_cast<uint64_t>(base);
    uint64_t value = 0;
    size_t digits = 0;
    // digitValue gives 99 for a non-digit, and in base 10 gives 10 to 15 for letters, so the
    // comparison with base ends the run at the first character outside the base.
    for (; pos < end && digitValue(text[pos]) < base; ++pos, ++digits) {
        const auto digit = static_cast<uint64_t>(digitValue(text[pos]));
        // value * base + digit fits in 64 bits exactly when value <= (UINT64_MAX - digit) / base;
        // checking before the multiply keeps the test itself from wrapping.
        if (beyond == Beyond64Bits::Refuse && value > (UINT64_MAX - digit) / wide) return false;
        value = value * wide + digit;
    }
    while (pos < end && isBlank(text[pos])) ++pos;
    if (digits == 0 || pos != end) return false;
    // The sign is applied as two's complement on the unsigned magnitude, so "-5" gives ~5 + 1,
    // which reads back as -5.
    out = static_cast<int64_t>(negative ? (~value + 1) : value);
    return true;
}

} // namespace

int64_t int_(const std::string& text, int code) { return readInt(text, code).value_or(0); }

std::optional<int64_t> readInt(const std::string& text, int code)
{
    // Any "0x" in the text switches to base 16, but "0X" does not. With code 10, "0X10" therefore
    // reads the 0, stops at the X and fails.
    const int base = (code == 16 || text.find("0x") != std::string::npos) ? 16 : 10;
    int64_t value = 0;
    if (!readInteger(text, base, true, Beyond64Bits::KeepLowBits, value)) return std::nullopt;
    return value;
}

std::optional<int64_t> readExactInteger(const std::string& text, int base)
{
    int64_t value = 0;
    if (!readInteger(text, base, false, Beyond64Bits::Refuse, value)) return std::nullopt;
    return value;
}

std::string hex_(uint64_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Zero needs its own case because the loop below never runs for it and would return the empty
    // text.
    if (value == 0) return "0";
    std::string text;
    // Digits come out least significant nibble first and are inserted at the front; for 0x2F, "F"
    // comes first, then "2F".
    for (; value != 0; value >>= 4) text.insert(text.begin(), digits[value & 0xF]);
    return text;
}

std::string hex_neg(int64_t value, int bits)
{
    uint64_t reduced = static_cast<uint64_t>(value);
    if (bits <= 0) return "0";
    // Widths of 64 or more keep every bit. For example, hex_neg(-1, 16) masks to 0xFFFF and gives
    // "FFFF".
    if (bits < 64) reduced &= (uint64_t{1} << bits) - 1;
    return hex_(reduced);
}

std::string hexPadded(int64_t value, int bits, int digits)
{
    std::string text = hex_neg(value, bits);
    // Only a shorter text is padded; a longer one is kept whole. For example, hexPadded(10, 16, 4)
    // gives "000A".
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    return text;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 exceeds every base the readers use, so a comparison with the base treats it as the end of
    // the digits.
    return 99;
}
