// What the virtual network is made of: adapters, each with slaves in position order. Texts
// are UTF-8 here; the bus turns them into the bytes a module reports.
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

struct AdapterDescription {
    std::string name;
    std::vector<SlaveDescription> slaves;
};

struct NetworkDescription {
    static constexpr uint32_t kDefaultSdoRoundTripMs = 1;

    std::vector<AdapterDescription> adapters;
    uint32_t sdoRoundTripMs = kDefaultSdoRoundTripMs; // what each answered SDO transfer takes
};

// A slave of the model with that product code and the model's defaults.
SlaveDescription defaultSlave(uint32_t productCode);

// The network used when the working directory holds no simnet.xml: an adapter without
// link, and a segment with one module of each model in the order of the model table.
NetworkDescription builtInNetwork();
