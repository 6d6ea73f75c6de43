// The process data layouts that the network description builder's tempupload file gives each
// model: the PDOs assigned to the outputs (RxPDOs) and the inputs (TxPDOs), in order, with
// their entries bit by bit. The master reads the file itself, with nothing of the builder.
// A CiA 402 slave's one PDO of each kind stands for all its channels: the master repeats it
// with the PDO and entry indices moved by the increments the file gives.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PlannedEntry {
    uint16_t index = 0; // 0: a gap
    uint8_t subindex = 0;
    uint8_t bitLength = 0;
};

struct PlannedPdo {
    uint16_t index = 0;
    std::vector<PlannedEntry> entries;

    uint32_t bits() const;
};

struct PlannedLayout {
    std::vector<PlannedPdo> outputs; // RxPDOs, sync manager 2, object 0x1C12
    std::vector<PlannedPdo> inputs;  // TxPDOs, sync manager 3, object 0x1C13
};

// The layouts by product code; false with the reason when the file cannot be read or holds a
// number that does not read as one or is out of range (a PDO or entry index beyond 0xFFFF,
// more than 254 PDOs or entries in a list).
bool readTempupload(const std::string& path, std::map<uint32_t, PlannedLayout>& layouts, std::string& error);
