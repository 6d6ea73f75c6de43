// An SII image taken apart into its fixed words and its categories, and put together again,
// so that a module can put its own name into the strings of its model's image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SiiCategory {
    uint16_t type = 0;
    std::vector<uint8_t> data; // an even number of bytes
};

struct SiiLayout {
    std::vector<uint8_t> fixedWords;     // words 0 to 0x3F
    std::vector<SiiCategory> categories; // in image order, without the end marker
    size_t imageSize = 0;                // bytes; the end marker and 0xFF fill the rest

    SiiCategory* find(uint16_t type);
    const SiiCategory* find(uint16_t type) const;
};

// Nothing when the image is shorter than its fixed words or a category runs past its end.
std::optional<SiiLayout> splitSii(const std::vector<uint8_t>& image);
// The image, imageSize bytes or longer when the categories need more.
std::vector<uint8_t> joinSii(const SiiLayout& layout);

// The strings category's texts (index 1 first) and the category holding them (each at most
// 255 bytes, longer ones cut).
std::vector<std::string> siiStrings(const SiiCategory& strings);
SiiCategory siiStringsCategory(const std::vector<std::string>& texts);

// Little-endian words in a byte vector.
uint16_t siiWord(const std::vector<uint8_t>& bytes, size_t wordAddress);
void setSiiWord(std::vector<uint8_t>& bytes, size_t wordAddress, uint16_t value);
void setSiiDoubleWord(std::vector<uint8_t>& bytes, size_t wordAddress, uint32_t value);
