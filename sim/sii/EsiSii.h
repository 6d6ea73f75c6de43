// What a module's SII EEPROM holds, as the module's own reading of its ESI description gives
// it: identity, the configuration area, the names, the mailbox and the sync managers and
// FMMUs. The image is made from it when the virtual network is built (make-sii-images).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SiiSyncManager {
    uint16_t start = 0;
    uint16_t length = 0;
    uint8_t control = 0;
    uint8_t enable = 0;
    uint8_t type = 0; // ecat::sii::syncmanager::kType...
};

struct SiiDescription {
    uint32_t vendorId = 0;
    uint32_t productCode = 0;
    uint32_t revision = 0;
    std::vector<uint8_t> configData; // words 0 to 6, as ConfigData gives them
    size_t eepromBytes = 0;
    std::string orderName; // the device's Type text: the model name
    std::string groupType;
    std::string deviceName; // the device's Name
    std::vector<SiiSyncManager> syncManagers;
    std::vector<uint8_t> fmmus; // ecat::sii::fmmu::k...
    bool coe = false;
    uint8_t coeDetails = 0; // ecat::sii::general::kCoe...
    bool foe = false;
    bool mailboxDataLinkLayer = false;
    uint16_t physicalPorts = 0; // four bits per port
};

struct SiiReadResult {
    std::vector<SiiDescription> devices; // in document order
    std::string error;                   // empty when the description was read

    explicit operator bool() const { return error.empty(); }
};

SiiReadResult readSiiDescriptions(const std::string& xml);

// The image of one device: fixed words, strings (1 order name, 2 group, 3 device name),
// general, FMMU and sync manager categories, checksum.
std::vector<uint8_t> buildSiiImage(const SiiDescription& device);
