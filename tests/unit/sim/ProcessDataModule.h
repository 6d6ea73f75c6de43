// One virtual module on its own, driven as a master drives it over EtherCAT: its PDO
// assignment written by SDO in PRE-OPERATIONAL, then SAFE-OPERATIONAL and OPERATIONAL, and
// from there one exchange of the process images per millisecond of its clock. The images
// are read and written by entry, at the places the module's layout gives them.
#pragma once

#include "SimFixture.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <vector>

class ProcessDataModule {
public:
    explicit ProcessDataModule(uint32_t productCode, const std::vector<AxisSettings>& axes = {});

    // Writes the assignment objects by SDO (count 0, the PDOs, the count), as a master does;
    // false when the module refused one of the downloads.
    bool assign(const std::vector<uint16_t>& rxPdos, const std::vector<uint16_t>& txPdos);
    // Assigns, prepares sync managers of the lengths the layouts have and brings the module
    // to OPERATIONAL; fails the test when the module refuses.
    void start(const std::vector<uint16_t>& rxPdos, const std::vector<uint16_t>& txPdos);

    // An output entry for the following exchanges; the entry must be mapped.
    void set(uint16_t index, uint8_t subindex, uint32_t value);
    // An input entry from the last exchange, as the 32-bit pattern of its bits.
    uint32_t get(uint16_t index, uint8_t subindex) const;
    int32_t getSigned(uint16_t index, uint8_t subindex) const { return static_cast<int32_t>(get(index, subindex)); }
    // Exchanges the images once per millisecond for ms milliseconds.
    void run(int64_t ms);
    // Runs until the input entry holds value (bits of mask only), at most limitMs; true when it did.
    bool runUntil(uint16_t index, uint8_t subindex, uint32_t mask, uint32_t value, int64_t limitMs);

    int16_t sdoWrite(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value);
    uint32_t sdoRead(uint16_t index, uint8_t subindex, uint16_t size);

    VirtualSlave& slave() { return slave_; }
    int64_t now() const { return now_; }
    const std::vector<uint8_t>& outputImage() const { return outputs_; }
    const std::vector<uint8_t>& inputImage() const { return inputs_; }

private:
    const MappedEntry& mapped(const PdoImage& image, uint16_t index, uint8_t subindex) const;

    SlaveStateStore store_;
    VirtualSlave slave_;
    int64_t now_ = 0;
    std::vector<uint8_t> outputs_;
    std::vector<uint8_t> inputs_;
};

// A fresh working folder for each test, as the exported functions' tests have.
using ProcessData = SimTest;
