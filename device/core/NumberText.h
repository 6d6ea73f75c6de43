// Number entries never fail: text becomes an integer (unreadable text is 0) and integers
// become upper-case hexadecimal text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Decimal, or hexadecimal when code is 16 or the text holds "0x". Optional sign, blanks
// around the number; anything that does not read completely gives 0. Values beyond 64 bits
// keep their low 64 bits, so callers that narrow still get the right low bits.
int64_t int_(const std::string& text, int code = 10);

// int_'s reading without its fallback: nothing for a text that does not read completely, the
// empty text included. For entries whose typo must not pass as 0.
std::optional<int64_t> readInt(const std::string& text, int code = 10);

// The value of a hexadecimal digit of either case; 99 for any other character, so that a
// comparison with the base ends a run of digits.
int digitValue(char c);

// [blanks][sign]digits[blanks] in base 10 or 16, no prefix; nothing when anything else is
// there or the value needs more than 64 bits. For files whose numbers must be right.
std::optional<int64_t> readExactInteger(const std::string& text, int base);

// Upper-case hexadecimal digits of a non-negative value, no prefix, no leading zeros.
std::string hex_(uint64_t value);

// The value reduced modulo 2^bits (two's complement for negative values), written as hex_.
std::string hex_neg(int64_t value, int bits);

// hex_neg padded on the left with zeros to the given number of digits.
std::string hexPadded(int64_t value, int bits, int digits);
