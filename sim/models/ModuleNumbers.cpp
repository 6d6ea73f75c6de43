/*
 * Reads integers from the network's text files and writes them back as hexadecimal. Both parsers
 * trim blanks, strip any base prefix and pass the rest to signedDigits, which accepts the whole
 * string or nothing. hexDigits prints a value padded with zeros. bytesOfHexText reads back what
 * hexTextOfBytes writes, and it also accepts lower-case digits.
 */
#include "ModuleNumbers.h"

#include <cstdio>

namespace {

constexpr const char* kBlanks = " \t\r\n";

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    // For example, " 0x1A\n" becomes "0x1A". Text made only of blanks becomes empty, which every
    // parser then refuses.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 16 is at least any base used here, so a non-digit always fails the base check.
    return 16;
}

// Digits of the base with an optional sign in front. Collected as a negative number, whose
// range reaches one further than the positive one.
std::optional<int64_t> signedDigits(std::string digits, int base, bool signAllowed)
{
    const bool negative = signAllowed && !digits.empty() && digits[0] == '-';
    // Only one sign is removed. In "--5" the second '-' reads as 16 and fails.
    if (signAllowed && !digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
    if (digits.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        // The value may not fall below INT64_MIN after value * base - digit. For example, with
        // value -922337203685477580 in base 10, digit 8 passes and gives INT64_MIN, while digit 9
        // fails because the limit rounds to -922337203685477579.
        if (digit >= base || value < (INT64_MIN + digit) / base) return std::nullopt;
        value = value * base - digit;
    }
    if (negative) return value;
    // INT64_MIN has no positive counterpart. "-9223372036854775808" reads, but
    // "9223372036854775808" is refused.
    if (value == INT64_MIN) return std::nullopt;
    return -value;
}

} // namespace

std::optional<int64_t> parseModuleInteger(const std::string& text)
{
    std::string digits = trimmed(text);
    const size_t sign = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    // At least one digit must follow "0x". A bare "0x" falls through to decimal and fails on the
    // 'x'. The sign stays in front for signedDigits.
    if (digits.size() > sign + 2 && digits[sign] == '0' && (digits[sign + 1] == 'x' || digits[sign + 1] == 'X')) {
        digits.erase(sign, 2);
        return signedDigits(digits, 16, true);
    }
    return signedDigits(digits, 10, true);
}

std::optional<int64_t> parseEsiNumber(const std::string& text)
{
    const std::string digits = trimmed(text);
    // After "#x" no sign is allowed, so "#x-1" is refused. A sign is allowed only in decimal.
    if (digits.compare(0, 2, "#x") == 0) return signedDigits(digits.substr(2), 16, false);
    return signedDigits(digits, 10, true);
}

std::string hexDigits(uint64_t value, int digits)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits, static_cast<unsigned long long>(value));
    return buffer;
}

std::string hexTextOfBytes(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) text += hexDigits(byte, 2);
    return text;
}

std::optional<std::vector<uint8_t>> bytesOfHexText(const std::string& text)
{
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high > 15 || low > 15) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}
