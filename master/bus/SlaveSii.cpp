/*
 * Reads a slave's identity and standard mailbox from fixed SII words, then walks the category list
 * for its name, CoE details and process data sync managers, all into one SlaveSii. readSlaveSii
 * makes two fixed reads through SiiAccess and hands over to readCategories, which reads each
 * category header (type word, length word) and fetches the data only of the strings, general and
 * sync manager categories. Their bytes are decoded only after the walk, so the order the
 * categories come in does not matter. The first failed read ends the scan with its result and
 * leaves the struct partly filled.
 */
#include "SlaveSii.h"

#include "KdxResult.h"

namespace word = ecat::sii::word;
namespace category = ecat::sii::category;

namespace {

// Categories the master walks past at most, and how far into the EEPROM (words) it looks:
// a corrupt image must not keep it reading forever.
constexpr int kMaximumCategories = 64;
constexpr uint32_t kMaximumWord = 0x8000;

uint32_t doubleWordOf(const std::vector<uint16_t>& words, size_t at)
{
    // Low word first: words 0x5678 then 0x1234 give 0x12345678.
    return words[at] | static_cast<uint32_t>(words[at + 1]) << 16;
}

std::vector<uint8_t> bytesOf(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> bytes;
    for (uint16_t value : words) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    return bytes;
}

// The n-th string (from 1) of a strings category; empty when there is none.
std::string stringOf(const std::vector<uint8_t>& strings, uint8_t n)
{
    // Byte 0 counts the strings, and each follows as a length byte and its bytes. With bytes {2,
    // 1, a, 2, b, c} and n = 2, at goes from 1 to 3 and the result is b, c.
    if (strings.empty() || n == 0 || n > strings[0]) return {};
    size_t at = 1;
    for (uint8_t k = 1; at < strings.size(); ++k) {
        const size_t length = strings[at];
        if (at + 1 + length > strings.size()) return {};
        if (k == n) return std::string(strings.begin() + at + 1, strings.begin() + at + 1 + length);
        at += 1 + length;
    }
    return {};
}

void takeProcessDataSyncManagers(const std::vector<uint8_t>& category, SlaveSii& slave)
{
    namespace smc = ecat::sii::syncmanager;
    // An entry: start (2 bytes), length (2), control byte, status, enable byte, type.
    constexpr size_t kControl = 4;
    constexpr size_t kType = 7;
    for (size_t at = 0; at + smc::kEntrySize <= category.size(); at += smc::kEntrySize) {
        const uint8_t type = category[at + kType];
        SlaveSii::ProcessDataSyncManager* kind = type == smc::kTypeOutputs  ? &slave.outputs
                                                 : type == smc::kTypeInputs ? &slave.inputs
                                                                            : nullptr;
        // Only the first entry of each kind is kept, since number starts at -1 and is set here;
        // other types are skipped.
        if (!kind || kind->number >= 0) continue;
        kind->number = static_cast<int>(at / smc::kEntrySize);
        kind->start = static_cast<uint16_t>(category[at] | category[at + 1] << 8);
        kind->control = category[at + kControl];
    }
}

// The strings, the general and the sync manager category: the slave's name, its CoE
// services and its process data sync managers.
int16_t readCategories(SiiAccess& sii, SlaveSii& slave)
{
    std::vector<uint8_t> strings;
    std::vector<uint8_t> general;
    std::vector<uint8_t> syncManagers;
    uint32_t at = word::kFirstCategory;
    // At most kMaximumCategories headers, and none at or past kMaximumWord; either bound ends the
    // walk without error.
    for (int n = 0; n < kMaximumCategories && at < kMaximumWord; ++n) {
        std::vector<uint16_t> header;
        if (const int16_t result = sii.read(static_cast<uint16_t>(at), 2, header)) return result;
        if (header[0] == category::kEnd) break;
        std::vector<uint8_t>* wanted = header[0] == category::kStrings       ? &strings
                                       : header[0] == category::kGeneral     ? &general
                                       : header[0] == category::kSyncManager ? &syncManagers
                                                                             : nullptr;
        if (wanted) {
            std::vector<uint16_t> data;
            if (const int16_t result = sii.read(static_cast<uint16_t>(at + 2), header[1], data)) return result;
            *wanted = bytesOf(data);
        }
        // The next header follows the two header words and the data, read or not: a header at word
        // 100 with length 10 puts the next at 112.
        at += 2u + header[1];
    }
    // Name and CoE details are set only when the general category reaches the CoE details byte;
    // otherwise they keep what the struct held.
    if (general.size() > ecat::sii::general::kCoeDetails) {
        slave.name = stringOf(strings, general[ecat::sii::general::kNameIndex]);
        slave.coeDetails = general[ecat::sii::general::kCoeDetails];
    }
    takeProcessDataSyncManagers(syncManagers, slave);
    return kKdxOk;
}

} // namespace

int16_t readSlaveSii(SiiAccess& sii, SlaveSii& slave)
{
    std::vector<uint16_t> identity;
    // The count runs from the alias word through both words of the serial number, so one read
    // covers the identity block.
    if (const int16_t result = sii.read(word::kStationAlias, word::kSerialNumber + 2 - word::kStationAlias, identity))
        return result;
    // Maps an SII word address to its index in identity.
    const auto at = [](uint16_t address) { return static_cast<size_t>(address - word::kStationAlias); };
    slave.alias = identity[at(word::kStationAlias)];
    slave.vendorId = doubleWordOf(identity, at(word::kVendorId));
    slave.productCode = doubleWordOf(identity, at(word::kProductCode));
    slave.revision = doubleWordOf(identity, at(word::kRevision));
    slave.serialNumber = doubleWordOf(identity, at(word::kSerialNumber));

    std::vector<uint16_t> mailbox;
    if (const int16_t result = sii.read(word::kStandardReceiveMailbox, 5, mailbox)) return result;
    slave.mailboxOutStart = mailbox[0];
    slave.mailboxOutSize = mailbox[1];
    slave.mailboxInStart = mailbox[2];
    slave.mailboxInSize = mailbox[3];
    slave.mailboxProtocols = mailbox[4];
    return readCategories(sii, slave);
}
