// The EEPROM store sequences: the modules copy their settings into EEPROM when told so
// through a fixed series of SDO writes, a wait, and status reads. Each sequence is a table
// of steps, run by one function without handling any GUI event.
#pragma once

#include "Clock.h"
#include "StoreCodeWord.h"

#include <cstdint>
#include <vector>

// SDO access to the selected slave.
class SdoAccess {
public:
    virtual ~SdoAccess() = default;
    virtual int16_t read(uint16_t index, uint8_t subindex, uint16_t size, uint32_t& value) = 0;
    virtual int16_t write(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value) = 0;
};

struct StoreStep {
    enum Kind { Write, Read, Wait };
    enum Check {
        StopOnFailure,      // a failing call ends the store with its result
        Unchecked,          // the result (and a read's value) is not used
        StopOnFailureOrSet, // as StopOnFailure, and a read value other than 0 is a status failure
    };
    Kind kind;
    uint16_t index;
    uint8_t subindex;
    uint16_t size;
    uint32_t value; // what a write sends; the milliseconds of a wait
    Check check;
};

struct StoreOutcome {
    enum Kind { Done, LibraryFailure, StatusFailure };
    Kind kind = Done;
    int16_t result = 0;  // the failing call's result
    uint32_t status = 0; // the status value that was not 0
};

StoreOutcome runStoreSequence(const std::vector<StoreStep>& steps, SdoAccess& sdo, Clock& clock);

// The parameter store of the modules with the store object 0xF008 (QX-3110, QX-3140,
// QX-3300, QX-3257) and of the CiA 402 drives (0x5000/0x5001: QX-3145, QX-3148).
extern const std::vector<StoreStep> kParameterStoreF008;
extern const std::vector<StoreStep> kParameterStore5000;
// The compare array store of QX-3257, through 0xF008 subindex 7.
extern const std::vector<StoreStep> kArrayStore;
