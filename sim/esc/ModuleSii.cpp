/*
 * Builds a module's EEPROM image: the compiled image for its product code, with the station alias,
 * identity words and device name written in. The image is split into fixed words and categories,
 * edited, then joined again with its checksum recomputed. An image that does not split comes back
 * unchanged.
 */
#include "ModuleSii.h"

#include "CompiledSii.h"
#include "EcatWire.h"
#include "SiiCategories.h"
#include "SiiChecksum.h"

namespace sii = ecat::sii;

namespace {

std::vector<uint8_t> modelImage(uint32_t productCode)
{
    // Falls back to the first compiled image when no product code matches; when several match, the
    // last one wins.
    const CompiledSiiImage* chosen = &kCompiledSiiImages[0];
    for (size_t i = 0; i < kCompiledSiiImageCount; ++i)
        if (kCompiledSiiImages[i].productCode == productCode) chosen = &kCompiledSiiImages[i];
    return {chosen->bytes, chosen->bytes + chosen->size};
}

// Puts the name into the string that the general category names, adding one if it names none.
void putName(SiiLayout& layout, const std::string& name)
{
    SiiCategory* general = layout.find(sii::category::kGeneral);
    SiiCategory* strings = layout.find(sii::category::kStrings);
    if (!general || general->data.size() <= sii::general::kNameIndex) return;
    if (!strings) {
        // With no strings category, an empty one is put first and the call repeats to fill it.
        layout.categories.insert(layout.categories.begin(), siiStringsCategory({}));
        return putName(layout, name);
    }
    std::vector<std::string> texts = siiStrings(*strings);
    uint8_t& index = general->data[sii::general::kNameIndex];
    // Strings are numbered from 1, so index 0 or one past the list names no string; the name is
    // then appended and indexed.
    if (index == 0 || index > texts.size()) {
        texts.push_back(name);
        index = static_cast<uint8_t>(texts.size());
    } else {
        texts[index - 1] = name;
    }
    *strings = siiStringsCategory(texts);
}

} // namespace

std::vector<uint8_t> personalizedSii(const std::vector<uint8_t>& image, const SlaveIdentity& identity, uint16_t alias)
{
    auto layout = splitSii(image);
    if (!layout) return image;
    setSiiWord(layout->fixedWords, sii::word::kStationAlias, alias);
    setSiiDoubleWord(layout->fixedWords, sii::word::kVendorId, identity.vendorId);
    setSiiDoubleWord(layout->fixedWords, sii::word::kProductCode, identity.productCode);
    setSiiDoubleWord(layout->fixedWords, sii::word::kRevision, identity.revision);
    setSiiDoubleWord(layout->fixedWords, sii::word::kSerialNumber, identity.serialNumber);
    putName(*layout, identity.deviceName);
    std::vector<uint8_t> personal = joinSii(*layout);
    fixSiiChecksum(personal);
    return personal;
}

std::vector<uint8_t> moduleSiiImage(const SlaveIdentity& identity, uint16_t alias)
{
    return personalizedSii(modelImage(identity.productCode), identity, alias);
}
