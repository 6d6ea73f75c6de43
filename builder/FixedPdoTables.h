// The process data layouts that the builder writes for CiA 402 and stepper slaves in place
// of what their descriptions offer. A row with entry index 0 is a gap that fills bits
// between entries; it has sub-index 0 and no data type.
#pragma once

#include <array>
#include <cstdint>

struct PdoEntryRow {
    uint16_t index;
    uint8_t subIndex;
    uint8_t bitLen;
    const char* name;
    const char* dataType;
};

// Consecutive rows with the same PDO index form one PDO (a group).
struct StepperPdoRow {
    uint16_t pdoIndex;
    const char* pdoName;
    PdoEntryRow entry;
};

// Mapping mode 3 of a CiA 402 slave: one transmit PDO (0x1A00) and one receive PDO (0x1600).
extern const std::array<PdoEntryRow, 6> Mode3_TxPdo_Entries;
extern const std::array<PdoEntryRow, 4> Mode3_RxPdo_Entries;

// One axis of a stepper slave; further axes use the same rows with the PDO index moved.
extern const std::array<StepperPdoRow, 53> Stepper_TxPdo_Entries;
extern const std::array<StepperPdoRow, 29> Stepper_RxPdo_Entries;
