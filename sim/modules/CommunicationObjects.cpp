/*
 * Answers the CoE communication objects a module builds from its identity: 0x1000 device type,
 * 0x1008 name, 0x100A firmware version, and 0x1018 with subindexes 0 to 4. Each public function
 * first asks hasEntry whether the entry exists. A miss becomes the subindex-missing abort for one
 * of these four indexes and the object-missing abort for any other. Values are byte strings in
 * wire order, with numbers little-endian. Reading, complete access and describing share that
 * encoding, and a write only ever gets an abort code.
 */
#include "CommunicationObjects.h"

#include "CoeAbort.h"

namespace {

std::string littleEndian(uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

std::optional<std::string> identityEntry(const SlaveIdentity& identity, uint8_t subindex)
{
    switch (subindex) {
    // Subindex 0 holds the highest subindex, 4, in a single byte.
    case 0: return littleEndian(4, 1); // highest subindex
    case 1: return littleEndian(identity.vendorId, 4);
    case 2: return littleEndian(identity.productCode, 4);
    case 3: return littleEndian(identity.revision, 4);
    case 4: return littleEndian(identity.serialNumber, 4);
    default: return std::nullopt;
    }
}

std::optional<std::string> singleEntry(const SlaveIdentity& identity, uint16_t index)
{
    switch (index) {
    case 0x1000: return littleEndian(identity.deviceType, 4);
    case 0x1008: return identity.deviceName;
    case 0x100A: return identity.firmwareVersion;
    default: return std::nullopt;
    }
}

bool isSingleEntry(uint16_t index) { return index == 0x1000 || index == 0x1008 || index == 0x100A; }

bool hasEntry(uint16_t index, uint8_t subindex)
{
    // For 0x1018, subindexes 0 to 4 exist. Subindex 5 and above get the subindex-missing abort.
    if (index == 0x1018) return subindex <= 4;
    return isSingleEntry(index) && subindex == 0;
}

uint32_t missingEntryAbort(uint16_t index)
{
    return index == 0x1018 || isSingleEntry(index) ? kAbortSubindexMissing : kAbortObjectMissing;
}

} // namespace

bool isCommunicationObject(uint16_t index, uint8_t subindex) { return hasEntry(index, subindex); }

uint32_t communicationObjectWriteAbort(uint16_t index, uint8_t subindex)
{
    return hasEntry(index, subindex) ? kAbortWriteToReadOnly : missingEntryAbort(index);
}

std::optional<std::string> readCommunicationObject(const SlaveIdentity& identity, uint16_t index, uint8_t subindex,
                                                   uint32_t& abortCode)
{
    if (!hasEntry(index, subindex)) {
        abortCode = missingEntryAbort(index);
        return std::nullopt;
    }
    abortCode = kAbortNone;
    return index == 0x1018 ? identityEntry(identity, subindex) : singleEntry(identity, index);
}

std::optional<std::string> readWholeCommunicationObject(const SlaveIdentity& identity, uint16_t index,
                                                        uint32_t& abortCode)
{
    if (!hasEntry(index, 0)) {
        abortCode = missingEntryAbort(index);
        return std::nullopt;
    }
    if (index != 0x1018) {
        // The three single-entry objects pass hasEntry for subindex 0 but have no subindexes to
        // take whole, so complete access is refused for them.
        abortCode = ecat::coe::abortcode::kCompleteAccessUnsupported;
        return std::nullopt;
    }
    abortCode = kAbortNone;
    // The complete-access form starts with the count in two bytes, 04 00, followed by the four
    // 4-byte entries, 18 bytes in all.
    std::string whole = littleEndian(4, 2); // the count in 16 bits
    for (uint8_t subindex = 1; subindex <= 4; ++subindex) whole += *identityEntry(identity, subindex);
    return whole;
}

std::optional<EntryDescription> describeCommunicationObject(const SlaveIdentity& identity, uint16_t index,
                                                            uint8_t subindex, uint32_t& abortCode)
{
    const auto value = readCommunicationObject(identity, index, subindex, abortCode);
    if (!value) return std::nullopt;
    namespace datatype = ecat::coe::datatype;
    EntryDescription description;
    // The bit length comes from the value's size. For example, a vendor id gives 32 bits as
    // Unsigned32, subindex 0 gives 8 bits as Unsigned8, and a 3-character name gives 24 bits as a
    // visible string.
    description.bitLength = static_cast<uint16_t>(8 * value->size());
    if (index == 0x1008 || index == 0x100A)
        description.dataType = datatype::kVisibleString;
    else
        description.dataType = value->size() == 1 ? datatype::kUnsigned8 : datatype::kUnsigned32;
    return description;
}
