// How a value read from the slave is shown in the dictionary windows, and how enumeration
// texts (value:"label") are matched to values.
#pragma once

#include "TextFile.h" // latin1Text: how STRING values show

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The 32-bit read buffer as a number: SINT, INT and DINT signed in 8, 16 and 32 bits, every
// other type unsigned.
int64_t valueOfBuffer(uint32_t buffer, const std::string& type);

// 0x, the two's complement in size bytes with 2 x size digits, and the decimal in
// parentheses: 0xFFFE(-2). Size 0 (an entry read without a size) gives the digits of the
// 32-bit buffer without padding: 0xC800(51200).
std::string numberText(int64_t value, int size);

// The number before an enumeration text's first ":" (0 when it does not read).
int64_t enumValueOf(const std::string& enumText);

// The first enumeration text of that value.
std::optional<std::string> enumTextOf(const std::vector<std::string>& enums, int64_t value);

// The "Current Value" text after a successful read: characters for string types, the
// enumeration text for DT types (nothing when none matches: the cell keeps its text), the
// number otherwise.
std::optional<std::string> shownValue(uint32_t buffer, const std::string& type, int size,
                                      const std::vector<std::string>* enums);

// The value entry dialog's two entries kept in step: the hexadecimal text of the decimal
// text in width bytes (two's complement, cut to the width; width 0, a write that leaves the
// length to the slave, in the 32 bits of the value written), and the unsigned decimal text of
// the hexadecimal text. Text that does not read counts as 0.
std::string hexEntryText(const std::string& decimalText, int width);
std::string decimalEntryText(const std::string& hexText);

// The write width in bytes that a width radio button's label (its bit count) stands for.
int widthOfLabel(const std::string& label);
