// What the master reads of a slave's SII EEPROM at the scan: identity, alias, the standard
// mailbox and its protocols, and from the general category the name it points to and the
// CoE services the slave offers.
#pragma once

#include "SiiAccess.h"

#include <cstdint>
#include <string>

struct SlaveSii {
    uint16_t alias = 0;
    uint32_t vendorId = 0;
    uint32_t productCode = 0;
    uint32_t revision = 0;
    uint32_t serialNumber = 0;
    uint16_t mailboxOutStart = 0; // SM0, master to slave
    uint16_t mailboxOutSize = 0;
    uint16_t mailboxInStart = 0; // SM1, slave to master
    uint16_t mailboxInSize = 0;
    uint16_t mailboxProtocols = 0;
    uint8_t coeDetails = 0; // ecat::sii::general::kCoe... bits
    std::string name;       // bytes as the SII holds them
};

// kKdxOk, or kKdxWorkingCounterError when the EEPROM cannot be read.
int16_t readSlaveSii(SiiAccess& sii, SlaveSii& slave);
