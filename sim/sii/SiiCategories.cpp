/*
 * Splits an SII image into its fixed words and a list of typed categories, and joins such a list
 * back into an image. splitSii walks the category headers, a type word then a length in words,
 * from the first category word until the end marker. joinSii writes the same headers, adds the end
 * marker and pads with 0xFF. The strings category is a count byte followed by texts, each with a
 * length byte in front.
 */
#include "SiiCategories.h"

#include "EcatWire.h"

#include <algorithm>

namespace {

// Bytes before the first category header.
constexpr size_t kFixedBytes = 2 * ecat::sii::word::kFirstCategory;
constexpr size_t kMaximumStringLength = 255;

} // namespace

SiiCategory* SiiLayout::find(uint16_t type)
{
    for (SiiCategory& category : categories)
        if (category.type == type) return &category;
    return nullptr;
}

// Reuses the mutable search through const_cast; the search only reads, so the const object is
// never written.
const SiiCategory* SiiLayout::find(uint16_t type) const { return const_cast<SiiLayout*>(this)->find(type); }

uint16_t siiWord(const std::vector<uint8_t>& bytes, size_t wordAddress)
{
    const size_t at = 2 * wordAddress;
    // Words at or past the end read as 0xFFFF, the same value as the fill that joinSii adds after
    // the end marker.
    if (at + 1 >= bytes.size()) return 0xFFFF;
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void setSiiWord(std::vector<uint8_t>& bytes, size_t wordAddress, uint16_t value)
{
    const size_t at = 2 * wordAddress;
    // Grows the vector with zeros when needed, so callers may write past its current end.
    if (bytes.size() < at + 2) bytes.resize(at + 2, 0);
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void setSiiDoubleWord(std::vector<uint8_t>& bytes, size_t wordAddress, uint32_t value)
{
    setSiiWord(bytes, wordAddress, static_cast<uint16_t>(value));
    setSiiWord(bytes, wordAddress + 1, static_cast<uint16_t>(value >> 16));
}

std::optional<SiiLayout> splitSii(const std::vector<uint8_t>& image)
{
    if (image.size() < kFixedBytes) return std::nullopt;
    SiiLayout layout;
    layout.imageSize = image.size();
    layout.fixedWords.assign(image.begin(), image.begin() + kFixedBytes);
    size_t word = ecat::sii::word::kFirstCategory;
    // Each pass moves on by at least two words. Past the image the length reads 0xFFFF and fails
    // the bounds check, unless the type read is the end marker, so the loop always ends.
    while (true) {
        const uint16_t type = siiWord(image, word);
        if (type == ecat::sii::category::kEnd) return layout;
        const size_t length = siiWord(image, word + 1);
        const size_t start = 2 * (word + 2);
        // For example, a header at word 0x40 with length 3 puts its data at bytes 0x84 to 0x89,
        // and the next header is at word 0x45.
        if (start + 2 * length > image.size()) return std::nullopt;
        layout.categories.push_back({type, {image.begin() + start, image.begin() + start + 2 * length}});
        word += 2 + length;
    }
}

std::vector<uint8_t> joinSii(const SiiLayout& layout)
{
    std::vector<uint8_t> image = layout.fixedWords;
    // Short fixed words are padded with zeros and long ones are cut, so the first category always
    // starts at the first category word.
    image.resize(kFixedBytes, 0);
    for (const SiiCategory& category : layout.categories) {
        const size_t word = image.size() / 2;
        setSiiWord(image, word, category.type);
        // The length is in words, rounded up; odd data is then padded below with one zero byte.
        setSiiWord(image, word + 1, static_cast<uint16_t>((category.data.size() + 1) / 2));
        image.insert(image.end(), category.data.begin(), category.data.end());
        if (image.size() % 2) image.push_back(0);
    }
    // The end marker follows the last category directly. The 0xFF fill only pads up to imageSize
    // and never cuts the image.
    setSiiWord(image, image.size() / 2, ecat::sii::category::kEnd);
    if (image.size() < layout.imageSize) image.resize(layout.imageSize, 0xFF);
    return image;
}

std::vector<std::string> siiStrings(const SiiCategory& strings)
{
    std::vector<std::string> texts;
    const std::vector<uint8_t>& data = strings.data;
    if (data.empty()) return texts;
    // Byte 0 is the count. A length past the data is clamped to what remains, and the loop stops
    // when the data runs out, so a short category yields fewer texts and nothing is read past its
    // end.
    size_t at = 1;
    for (size_t n = 0; n < data[0] && at < data.size(); ++n) {
        const size_t length = std::min<size_t>(data[at], data.size() - at - 1);
        texts.emplace_back(data.begin() + at + 1, data.begin() + at + 1 + length);
        at += 1 + length;
    }
    return texts;
}

SiiCategory siiStringsCategory(const std::vector<std::string>& texts)
{
    SiiCategory strings{ecat::sii::category::kStrings, {}};
    // The count and each length must fit in one byte, hence the cuts at 255.
    const size_t count = std::min<size_t>(texts.size(), 255);
    strings.data.push_back(static_cast<uint8_t>(count));
    for (size_t n = 0; n < count; ++n) {
        const size_t length = std::min(texts[n].size(), kMaximumStringLength);
        strings.data.push_back(static_cast<uint8_t>(length));
        strings.data.insert(strings.data.end(), texts[n].begin(), texts[n].begin() + length);
    }
    if (strings.data.size() % 2) strings.data.push_back(0);
    return strings;
}
