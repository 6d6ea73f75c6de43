// Default values of dictionary entries: from the ESI text of a default to the text forms of
// the sdo file.
#pragma once

#include <cstdint>
#include <string>

// Hex digits of a default, most significant first: a "#x" text as it stands after the mark,
// any other text read as bytes of two digits, least significant byte first (E803 gives
// 03E8). Empty for an empty default; the letters keep their case.
std::string hexDigitsOf(const std::string& defaultText);

// The unsigned value of hex digits; unreadable digits count as 0.
uint64_t valueOfDigits(const std::string& digits);

// Zeros in front up to bits / 4 digits; longer digits stay as they are.
std::string filledToBits(std::string digits, int64_t bits);

// Every two characters read as one byte, the bytes taken as characters (414243 gives ABC).
// Characters that XML text cannot carry (a zero byte, most control codes) are left out.
std::string textOfHexBytes(const std::string& defaultText);

// A sub-index as the sdo file writes it: upper-case hex, an even number of digits (01, 0A, 1F).
std::string subIndexText(int64_t subIndex);

// The Value of a record member. A member of a PDO mapping object shows what it maps
// (0x6041:00000000,16, or ---- when it maps nothing); any other a number, 0x03E8(1000).
std::string memberValueText(const std::string& defaultText, int64_t bits, bool mappingObject);
