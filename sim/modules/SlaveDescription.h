// What one module is when it is plugged in: its model, what it left the factory with, its
// faults and the signals at its axes and encoder channels. Texts are UTF-8 here; the module
// turns them into the bytes it reports.
#pragma once

#include "AxisSettings.h"
#include "EncoderSignal.h"
#include "SlaveFaults.h"

#include <cstdint>
#include <string>
#include <vector>

struct SlaveDescription {
    uint32_t productCode = 0;
    uint16_t alias = 0;          // the alias in the slave's SII when it leaves the factory
    std::string firmwareVersion; // object 0x100A
    std::string deviceName;      // object 0x1008 and KDX_GetDeviceName
    SlaveFaults faults;
    std::vector<EncoderSignal> encoders; // one per encoder channel of the model
    std::vector<AxisSettings> axes;      // one per axis of a motion model

    bool operator==(const SlaveDescription& other) const;
    bool operator!=(const SlaveDescription& other) const { return !(*this == other); }
};

// A slave of the model with that product code and the model's defaults.
SlaveDescription defaultSlave(uint32_t productCode);
