// Numbers as the virtual network reads and writes them in its own files (simnet.xml, ESI
// descriptions, the state folder) and tools. Readers give nothing for any text that does not
// read completely, and for values beyond 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Optional sign, then decimal digits or "0x" and hexadecimal digits; blanks around.
std::optional<int64_t> parseModuleInteger(const std::string& text);

// The ESI form: "#x" and hexadecimal digits, or decimal digits with an optional sign; blanks
// around.
std::optional<int64_t> parseEsiNumber(const std::string& text);

// Upper-case hexadecimal digits of the value, filled with zeros on the left to digits.
std::string hexDigits(uint64_t value, int digits);

// Bytes as two hexadecimal digits each, in order ("E803" is 0xE8, 0x03), and back; nothing
// for an odd count or a character that is no hexadecimal digit.
std::string hexTextOfBytes(const std::vector<uint8_t>& bytes);
std::optional<std::vector<uint8_t>> bytesOfHexText(const std::string& text);
