/*
 * Turns an ESI XML text into one SII description per known device, and a description into an
 * EEPROM image. readSiiDescriptions lets readEsiModules parse the identities first, then walks the
 * Device elements itself. It matches each device to an identity by product code and fills the
 * remaining fields through readDevice. buildSiiImage builds the fixed words, then a strings
 * category and the general, FMMU and sync manager categories. It joins them with joinSii and
 * writes the checksum last, once every byte of the configuration area is final.
 */
#include "EsiSii.h"

#include "EcatWire.h"
#include "EsiDictionary.h"
#include "ModuleNumbers.h"
#include "SiiCategories.h"
#include "SiiChecksum.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {

namespace sii = ecat::sii;

// An ESI boolean: "1" or "true".
bool esiFlag(const pugi::xml_attribute& attribute)
{
    // An absent attribute gives an empty value, so a missing flag reads as false.
    const std::string value = attribute.value();
    return value == "1" || value == "true";
}

// One row of a name-to-code table; codeOf matches rows by their exact text.
struct NamedCode {
    const char* name;
    uint8_t code;
};

constexpr NamedCode kSyncManagerTypes[] = {
    {"MBoxOut", sii::syncmanager::kTypeMailboxOut},
    {"MBoxIn", sii::syncmanager::kTypeMailboxIn},
    {"Outputs", sii::syncmanager::kTypeOutputs},
    {"Inputs", sii::syncmanager::kTypeInputs},
};

constexpr NamedCode kFmmuTypes[] = {
    {"Outputs", sii::fmmu::kOutputs},
    {"Inputs", sii::fmmu::kInputs},
    {"MBoxState", sii::fmmu::kMailboxState},
};

// Searches the rows in order by exact, case-sensitive comparison. A name that no row holds,
// including an empty element text, yields otherwise.
template <size_t N>
uint8_t codeOf(const NamedCode (&table)[N], const char* name, uint8_t otherwise)
{
    for (const NamedCode& row : table)
        if (std::strcmp(row.name, name) == 0) return row.code;
    return otherwise;
}

// ESI physics letters per port: Y (MII), K (EBUS), anything else unused.
uint16_t portsOf(const std::string& physics)
{
    // Each of at most four ports gets a four-bit field, with port 0 in the low bits, and letters
    // past the fourth are ignored. For example, "YKK" gives 1 | 3<<4 | 3<<8 = 0x0331.
    uint16_t ports = 0;
    for (size_t port = 0; port < physics.size() && port < 4; ++port) {
        const uint16_t kind = physics[port] == 'Y' ? 1 : physics[port] == 'K' ? 3 : 0;
        ports |= static_cast<uint16_t>(kind << (4 * port));
    }
    return ports;
}

uint8_t coeDetailsOf(const pugi::xml_node& coe)
{
    // Called only when a CoE element exists, so SDO support is always set; each other bit is added
    // for its own true attribute.
    uint8_t details = sii::general::kCoeSdo;
    if (esiFlag(coe.attribute("SdoInfo"))) details |= sii::general::kCoeSdoInfo;
    if (esiFlag(coe.attribute("PdoAssign"))) details |= sii::general::kCoePdoAssign;
    if (esiFlag(coe.attribute("PdoConfig"))) details |= sii::general::kCoePdoConfig;
    if (esiFlag(coe.attribute("PdoUpload"))) details |= sii::general::kCoeUploadAtStartup;
    if (esiFlag(coe.attribute("CompleteAccess"))) details |= sii::general::kCoeCompleteAccess;
    return details;
}

// The parts of one Device element that the SII holds; identity comes from the modules' own
// reading of the description, which knows the numbers' forms.
void readDevice(const pugi::xml_node& device, SiiDescription& out, std::string& error)
{
    // Missing child elements give empty strings, so an absent name becomes an empty text in the
    // strings category.
    out.orderName = device.child_value("Type");
    out.groupType = device.child_value("GroupType");
    out.deviceName = device.child_value("Name");
    out.physicalPorts = portsOf(device.attribute("Physics").value());
    for (const pugi::xml_node& sm : device.children("Sm")) {
        SiiSyncManager entry;
        // A missing or unparsable number becomes 0, and the casts keep only the low bits of a
        // value wider than the field.
        entry.start = static_cast<uint16_t>(parseEsiNumber(sm.attribute("StartAddress").value()).value_or(0));
        entry.length = static_cast<uint16_t>(parseEsiNumber(sm.attribute("DefaultSize").value()).value_or(0));
        entry.control = static_cast<uint8_t>(parseEsiNumber(sm.attribute("ControlByte").value()).value_or(0));
        // Any nonzero Enable is stored as 1.
        entry.enable = static_cast<uint8_t>(parseEsiNumber(sm.attribute("Enable").value()).value_or(0) ? 1 : 0);
        // Unknown element text marks the sync manager unused, but it is still listed, so entries
        // keep their ESI positions.
        entry.type = codeOf(kSyncManagerTypes, sm.child_value(), sii::syncmanager::kTypeUnused);
        out.syncManagers.push_back(entry);
    }
    // One type byte per Fmmu element in document order; unknown text gives kUnused.
    for (const pugi::xml_node& fmmu : device.children("Fmmu"))
        out.fmmus.push_back(codeOf(kFmmuTypes, fmmu.child_value(), sii::fmmu::kUnused));
    // Without a Mailbox element every mailbox lookup comes back empty, so the data link layer, CoE
    // and FoE flags all stay false.
    const pugi::xml_node mailbox = device.child("Mailbox");
    out.mailboxDataLinkLayer = esiFlag(mailbox.attribute("DataLinkLayer"));
    if (const pugi::xml_node coe = mailbox.child("CoE")) {
        out.coe = true;
        out.coeDetails = coeDetailsOf(coe);
    }
    // Only the presence of FoE is kept; the general category turns it into 1 or 0.
    out.foe = static_cast<bool>(mailbox.child("FoE"));
    const pugi::xml_node eeprom = device.child("Eeprom");
    // The declared EEPROM size decides the image length and the size word; when it is missing it
    // is 0.
    out.eepromBytes = static_cast<size_t>(parseEsiNumber(eeprom.child_value("ByteSize")).value_or(0));
    const auto config = bytesOfHexText(eeprom.child_value("ConfigData"));
    // Every other field is filled already; the error is noticed by readSiiDescriptions right after
    // this returns.
    if (!config)
        error = "Device " + out.orderName + ", Eeprom: ConfigData is no hexadecimal byte text";
    else
        out.configData = *config;
}

// Returns the first sync manager of the given type, or null when there is none; later ones of the
// same type are ignored.
const SiiSyncManager* syncManagerOfType(const SiiDescription& device, uint8_t type)
{
    for (const SiiSyncManager& sm : device.syncManagers)
        if (sm.type == type) return &sm;
    return nullptr;
}

std::vector<uint8_t> fixedWords(const SiiDescription& device)
{
    // The fixed area runs from word 0 up to the first category word and starts as zeros. At most
    // the checksummed bytes of ConfigData are copied, so ConfigData never reaches the checksum
    // word, and the fields set below overwrite whatever was copied at their addresses.
    std::vector<uint8_t> words(2 * sii::word::kFirstCategory, 0);
    std::copy_n(device.configData.begin(), std::min<size_t>(device.configData.size(), sii::kChecksumBytes),
                words.begin());
    setSiiDoubleWord(words, sii::word::kVendorId, device.vendorId);
    setSiiDoubleWord(words, sii::word::kProductCode, device.productCode);
    setSiiDoubleWord(words, sii::word::kRevision, device.revision);
    // The standard receive mailbox words take the first MBoxOut sync manager, start then length,
    // and the send mailbox words take the first MBoxIn. Without such a sync manager its words stay
    // zero.
    if (const SiiSyncManager* out = syncManagerOfType(device, sii::syncmanager::kTypeMailboxOut)) {
        setSiiWord(words, sii::word::kStandardReceiveMailbox, out->start);
        setSiiWord(words, sii::word::kStandardReceiveMailbox + 1, out->length);
    }
    if (const SiiSyncManager* in = syncManagerOfType(device, sii::syncmanager::kTypeMailboxIn)) {
        setSiiWord(words, sii::word::kStandardSendMailbox, in->start);
        setSiiWord(words, sii::word::kStandardSendMailbox + 1, in->length);
    }
    uint16_t protocols = 0;
    if (device.coe) protocols |= sii::protocol::kCoE;
    if (device.foe) protocols |= sii::protocol::kFoE;
    setSiiWord(words, sii::word::kMailboxProtocols, protocols);
    // The size word holds kibibits minus one, truncated. 2048 bytes are 16384 bits, 16 Kibit, so
    // it holds 15, and any size below 256 bytes gives 0.
    const size_t kibit = device.eepromBytes * 8 / 1024;
    setSiiWord(words, sii::word::kSize, static_cast<uint16_t>(kibit > 0 ? kibit - 1 : 0));
    setSiiWord(words, sii::word::kVersion, 1);
    return words;
}

SiiCategory generalCategory(const SiiDescription& device)
{
    // Indexes 1, 2 and 3 refer to the order name, group and device name in the order that
    // buildSiiImage passes to siiStringsCategory, so the two must change together.
    SiiCategory general{sii::category::kGeneral, std::vector<uint8_t>(sii::general::kSize, 0)};
    general.data[sii::general::kOrderIndex] = 1;
    general.data[sii::general::kGroupIndex] = 2;
    general.data[sii::general::kNameIndex] = 3;
    general.data[sii::general::kCoeDetails] = device.coeDetails;
    general.data[sii::general::kFoeDetails] = device.foe ? 1 : 0;
    if (device.mailboxDataLinkLayer) general.data[sii::general::kFlags] |= sii::general::kFlagMailboxDataLinkLayer;
    // The port nibbles are stored low byte first.
    general.data[sii::general::kPhysicalPorts] = static_cast<uint8_t>(device.physicalPorts);
    general.data[sii::general::kPhysicalPorts + 1] = static_cast<uint8_t>(device.physicalPorts >> 8);
    return general;
}

SiiCategory fmmuCategory(const SiiDescription& device)
{
    SiiCategory fmmus{sii::category::kFmmu, device.fmmus};
    // Categories hold whole words and each FMMU takes one byte, so an odd count gets a padding
    // byte.
    if (fmmus.data.size() % 2) fmmus.data.push_back(sii::fmmu::kPadding);
    return fmmus;
}

SiiCategory syncManagerCategory(const SiiDescription& device)
{
    SiiCategory sms{sii::category::kSyncManager, {}};
    for (const SiiSyncManager& sm : device.syncManagers) {
        // Each entry holds the start and the length low byte first, then the control byte, a zero
        // byte, the enable byte and the type; entries follow in ESI order.
        const uint8_t entry[sii::syncmanager::kEntrySize] = {static_cast<uint8_t>(sm.start),
                                                             static_cast<uint8_t>(sm.start >> 8),
                                                             static_cast<uint8_t>(sm.length),
                                                             static_cast<uint8_t>(sm.length >> 8),
                                                             sm.control,
                                                             0,
                                                             sm.enable,
                                                             sm.type};
        sms.data.insert(sms.data.end(), std::begin(entry), std::end(entry));
    }
    return sms;
}

} // namespace

SiiReadResult readSiiDescriptions(const std::string& xml)
{
    SiiReadResult result;
    // An identity error ends the read before any SII field is looked at.
    const EsiReadResult identities = readEsiModules(xml);
    if (!identities) {
        result.error = identities.error;
        return result;
    }
    pugi::xml_document document;
    document.load_buffer(xml.data(), xml.size());
    for (const pugi::xml_node& device :
         document.child("EtherCATInfo").child("Descriptions").child("Devices").children("Device")) {
        // A missing or unparsable ProductCode gives an empty optional, which equals no module's
        // code, so that device is skipped.
        const auto productCode = parseEsiNumber(device.child("Type").attribute("ProductCode").value());
        const auto identity = std::find_if(identities.modules.begin(), identities.modules.end(),
                                           [&](const EsiModule& module) { return productCode == module.productCode; });
        // Devices without a matching identity are left out without an error. Several Device
        // elements with the same code each take the first matching identity.
        if (identity == identities.modules.end()) continue; // a device the modules cannot be
        SiiDescription description;
        description.vendorId = identity->vendorId;
        description.productCode = identity->productCode;
        description.revision = identity->revision;
        readDevice(device, description, result.error);
        // The first device with bad ConfigData stops the read. Devices pushed before it stay in
        // the result, but the set error makes the result test false.
        if (!result) return result;
        result.devices.push_back(std::move(description));
    }
    return result;
}

std::vector<uint8_t> buildSiiImage(const SiiDescription& device)
{
    SiiLayout layout;
    layout.fixedWords = fixedWords(device);
    // The image is never shorter than the fixed area; joinSii fills a larger declared EEPROM size
    // with 0xFF.
    layout.imageSize = std::max<size_t>(device.eepromBytes, 2 * sii::word::kFirstCategory);
    layout.categories.push_back(siiStringsCategory({device.orderName, device.groupType, device.deviceName}));
    layout.categories.push_back(generalCategory(device));
    layout.categories.push_back(fmmuCategory(device));
    layout.categories.push_back(syncManagerCategory(device));
    std::vector<uint8_t> image = joinSii(layout);
    // The checksum comes last because joinSii copies the fixed words unchanged, so the
    // configuration area is final by this point.
    fixSiiChecksum(image);
    return image;
}
