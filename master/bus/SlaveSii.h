// What the master reads of a slave's SII EEPROM at the scan: identity, alias, the standard
// mailbox and its protocols, from the general category the name it points to and the CoE
// services the slave offers, and from the sync manager category where the process data go.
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
    // The first sync manager of each process data kind; number -1 when the slave has none.
    struct ProcessDataSyncManager {
        int number = -1;
        uint16_t start = 0;
        uint8_t control = 0;
    };
    ProcessDataSyncManager outputs; // master writes (usually SM2)
    ProcessDataSyncManager inputs;  // master reads (usually SM3)
};

// kKdxOk, or kKdxWorkingCounterError when the EEPROM cannot be read.
int16_t readSlaveSii(SiiAccess& sii, SlaveSii& slave);
