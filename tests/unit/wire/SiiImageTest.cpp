// The modules' SII images as the build makes them from the ESI files, the checksum on both
// sides against the wire notes' vectors, and a module's own name and alias in its image.
#include "CompiledSii.h"
#include "EcatWire.h"
#include "ModuleSii.h"
#include "SiiAccess.h"
#include "SiiCategories.h"
#include "SiiChecksum.h"
#include "WireBench.h"

#include <gtest/gtest.h>

namespace {

namespace sii = ecat::sii;

// Searches the compiled images linearly for the product code and copies the matching bytes. If
// there is no match it records a non-fatal failure and returns an empty vector, so the checks that
// follow fail instead of the test stopping.
std::vector<uint8_t> imageOf(uint32_t productCode)
{
    for (size_t n = 0; n < kCompiledSiiImageCount; ++n)
        if (kCompiledSiiImages[n].productCode == productCode)
            return {kCompiledSiiImages[n].bytes, kCompiledSiiImages[n].bytes + kCompiledSiiImages[n].size};
    ADD_FAILURE() << "no compiled SII image for product code " << productCode;
    return {};
}

// Builds words low byte first, so the bytes 80 02 give 0x0280. An odd last byte is dropped.
std::vector<uint16_t> wordsOf(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> words;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return words;
}

TEST(SiiChecksum, BothSidesComputeTheNotesVectors)
{
    const struct {
        const char* bytes;
        uint8_t crc;
    } cases[] = {
        {"80 00 00 00 00 00 00 00 07 00 00 00 00 00", 0x36},
        {"80 02 00 6e ff 00 ff 00 00 00 00 00 00 00", 0xB6},
        {"00 00 00 00 00 00 00 00 00 00 00 00 00 00", 0x30},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> image = hexBytes(c.bytes);
        // Pads each 14-byte vector with zeros to 16 bytes, giving the master side eight full words
        // and the module side the same bytes.
        image.resize(16, 0);
        EXPECT_EQ(siiChecksum(image), c.crc) << "modules: " << c.bytes;
        // The master side works on words and the module side on bytes. The single expected value
        // ties the two methods together for every vector.
        EXPECT_EQ(siiConfigurationChecksum(wordsOf(image)), c.crc) << "master: " << c.bytes;
    }
}

TEST(SiiImages, EachModelsImageHoldsItsIdentityMailboxAndCategories)
{
    const struct {
        uint32_t productCode;
        uint32_t revision;
        const char* name;
    } models[] = {
        {0x311053, 0x10000, "QX-3110"}, {0x314053, 0x10000, "QX-3140"}, {0x314550, 0, "QX-3145"},
        {0xCE4, 0x10000, "QX-3300"},    {0x325754, 0x20000, "QX-3257"}, {0x31480044, 0, "QX-3148"},
    };
    // The count must equal the six rows below, so an image added without a row fails here instead
    // of going unchecked.
    ASSERT_EQ(kCompiledSiiImageCount, 6u);
    for (const auto& model : models) {
        const std::vector<uint8_t> image = imageOf(model.productCode);
        SCOPED_TRACE(model.name);
        EXPECT_EQ(image.size(), 2048u) << "the ESI files' EEPROM size";
        EXPECT_TRUE(siiChecksumValid(image));
        EXPECT_EQ(siiWord(image, sii::word::kVendorId), 0x4D4C);
        EXPECT_EQ(siiWord(image, sii::word::kVendorId + 1), 0x0054);
        // Joins the two words low word first, so 0x314550 appears as 0x4550 and then 0x0031. The
        // cast is needed because the expression is promoted to int.
        EXPECT_EQ(siiWord(image, sii::word::kProductCode) | siiWord(image, sii::word::kProductCode + 1) << 16,
                  static_cast<int>(model.productCode));
        // Only the high word of the revision is compared: 0x10000 gives 1, 0x20000 gives 2 and 0
        // gives 0.
        EXPECT_EQ(siiWord(image, sii::word::kRevision + 1), model.revision >> 16);
        EXPECT_EQ(siiWord(image, sii::word::kStandardReceiveMailbox), 0x1000);
        EXPECT_EQ(siiWord(image, sii::word::kStandardReceiveMailbox + 1), 128);
        EXPECT_EQ(siiWord(image, sii::word::kStandardSendMailbox), 0x1080);
        EXPECT_EQ(siiWord(image, sii::word::kStandardSendMailbox + 1), 128);
        EXPECT_EQ(siiWord(image, sii::word::kMailboxProtocols), sii::protocol::kCoE | sii::protocol::kFoE);
        EXPECT_EQ(siiWord(image, sii::word::kSize), 15) << "16 KiBit";

        const auto layout = splitSii(image);
        ASSERT_TRUE(layout);
        const SiiCategory* strings = layout->find(sii::category::kStrings);
        const SiiCategory* general = layout->find(sii::category::kGeneral);
        const SiiCategory* fmmus = layout->find(sii::category::kFmmu);
        const SiiCategory* sms = layout->find(sii::category::kSyncManager);
        ASSERT_TRUE(strings && general && fmmus && sms);
        const std::vector<std::string> texts = siiStrings(*strings);
        ASSERT_GE(texts.size(), 3u);
        // String indices in the general category count from 1, so index 1 selects texts[0].
        EXPECT_EQ(texts[general->data[sii::general::kOrderIndex] - 1], model.name);
        // An rfind at position 0 that returns 0 means the device name starts with the model name.
        EXPECT_EQ(texts[general->data[sii::general::kNameIndex] - 1].rfind(model.name, 0), 0u);
        EXPECT_EQ(general->data[sii::general::kFoeDetails], 1);
        EXPECT_EQ(general->data[sii::general::kCoeDetails] & sii::general::kCoeSdo, sii::general::kCoeSdo);
        EXPECT_EQ(hexText(fmmus->data), "01 02 03 ff ");
        ASSERT_EQ(sms->data.size(), 4 * sii::syncmanager::kEntrySize);
        // Uses the last byte of each entry, at offset 8n+7, so the four entries must carry 1, 2, 3
        // and 4.
        for (size_t n = 0; n < 4; ++n) EXPECT_EQ(sms->data[8 * n + 7], n + 1) << "types 1 to 4 in order";
        EXPECT_EQ(hexText({sms->data.begin(), sms->data.begin() + 16}),
                  "00 10 80 00 26 00 01 01 80 10 80 00 22 00 01 02 ");
    }
}

TEST(SiiImages, AModulesImageCarriesItsAliasNameAndIdentityWithTheChecksumFixed)
{
    SlaveIdentity identity;
    identity.vendorId = 0x544D4C;
    // Its product code matches no model row.
    identity.productCode = 0x12345678; // outside the model list: the first model's image, its own identity
    identity.revision = 0x00030001;
    identity.deviceName = std::string(200, 'n');
    // The alias 4464 is passed here and must come back unchanged in the alias word.
    const std::vector<uint8_t> image = moduleSiiImage(identity, 4464);
    EXPECT_TRUE(siiChecksumValid(image));
    EXPECT_EQ(siiWord(image, sii::word::kStationAlias), 4464);
    // The product code is split low word first: 0x12345678 gives 0x5678 and then 0x1234.
    EXPECT_EQ(siiWord(image, sii::word::kProductCode), 0x5678);
    EXPECT_EQ(siiWord(image, sii::word::kProductCode + 1), 0x1234);
    EXPECT_EQ(siiWord(image, sii::word::kRevision), 0x0001);
    const auto layout = splitSii(image);
    ASSERT_TRUE(layout);
    const auto texts = siiStrings(*layout->find(sii::category::kStrings));
    // at() throws if the name index falls outside the strings, and gtest reports that as a
    // failure. The 200-character name must come back whole.
    EXPECT_EQ(texts.at(layout->find(sii::category::kGeneral)->data[sii::general::kNameIndex] - 1), identity.deviceName);
    // The sync manager category is checked because it follows the strings, whose length changed.
    EXPECT_TRUE(layout->find(sii::category::kSyncManager)) << "the categories after the strings moved intact";
    EXPECT_EQ(image.size(), 2048u);
}

} // namespace
