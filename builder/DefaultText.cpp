/*
 * Turns ESI default texts into the Value texts of the sdo file. hexDigitsOf puts the bytes in
 * reading order, filledToBits pads them to the bit width, and the forms combine the digits with
 * their decimal value or with what a mapping entry maps.
 */
#include "DefaultText.h"

#include "NumberText.h"
#include "TextFile.h"
#include "XmlCharacters.h"

namespace {

std::string numberForm(const std::string& digits, int64_t bits)
{
    // Digits "3E8" with 16 bits give "0x03E8(1000)".
    return "0x" + filledToBits(digits, bits) + "(" + std::to_string(valueOfDigits(digits)) + ")";
}

// Mapping entries hold index (4 digits), sub-index (2) and length in bits (2), in this order.
std::string mappingForm(const std::string& digits, int64_t bits)
{
    const std::string mappedIndex = digits.substr(0, 4);
    // A text shorter than eight digits has no length and so shows "----". "60410010" with 32 bits
    // gives "0x6041:00000000,16".
    const std::string lengthDigits = digits.size() > 6 ? digits.substr(6, 2) : std::string();
    const int64_t length = lengthDigits.empty() ? 0 : int_(lengthDigits, 16);
    if (length == 0) return "----";
    std::string subIndex = digits.size() > 4 ? digits.substr(4, 2) : std::string();
    if (subIndex.empty()) subIndex = "0";
    return "0x" + mappedIndex + ":" + filledToBits(subIndex, bits) + "," + std::to_string(length);
}

} // namespace

std::string hexDigitsOf(const std::string& defaultText)
{
    if (defaultText.compare(0, 2, "#x") == 0) return defaultText.substr(2);
    // An odd text ends in half a byte; it is kept as a byte of its own.
    std::string digits;
    digits.reserve(defaultText.size());
    // Bytes are taken from the last pair to the first. "E803" gives "03E8", and the odd text "ABC"
    // gives "C" then "AB", making "CAB".
    for (size_t byte = (defaultText.size() + 1) / 2; byte > 0; --byte) digits.append(defaultText, 2 * (byte - 1), 2);
    return digits;
}

uint64_t valueOfDigits(const std::string& digits) { return static_cast<uint64_t>(int_(digits, 16)); }

std::string filledToBits(std::string digits, int64_t bits)
{
    // Fewer than four bits ask for no digits, so the text is returned unchanged.
    const int64_t wanted = bits / 4;
    if (static_cast<int64_t>(digits.size()) < wanted)
        digits.insert(0, static_cast<size_t>(wanted) - digits.size(), '0');
    return digits;
}

std::string textOfHexBytes(const std::string& defaultText)
{
    std::string text;
    for (size_t pos = 0; pos < defaultText.size(); pos += 2) {
        // For an odd-length text, the last piece is a single digit.
        const auto code = static_cast<unsigned>(int_(defaultText.substr(pos, 2), 16));
        if (isXmlCharacter(code)) appendLatin1(text, static_cast<unsigned char>(code));
    }
    return text;
}

std::string subIndexText(int64_t subIndex)
{
    const std::string digits = hex_(static_cast<uint64_t>(subIndex));
    // The value 10 gives "A", which becomes "0A".
    return digits.size() % 2 == 0 ? digits : "0" + digits;
}

std::string memberValueText(const std::string& defaultText, int64_t bits, bool mappingObject)
{
    std::string digits = hexDigitsOf(defaultText);
    if (mappingObject) return mappingForm(digits, bits);
    if (digits.empty()) digits = "0";
    return numberForm(digits, bits);
}
