// What a virtual module of each model reports when simnet.xml says nothing more about it:
// firmware version and CoE device type, as the model's ESI file gives them (the defaults of
// objects 0x100A and 0x1000). Identity (vendor, revision, name) comes from the model table.
#pragma once

#include <cstdint>
#include <string>

struct ModelDefaults {
    std::string firmwareVersion; // the software version object 0x100A
    uint32_t deviceType = 0;     // object 0x1000: profile number and profile-specific bits
};

// A module outside the model table gets version "1.00" and device type 0.
ModelDefaults modelDefaults(uint32_t productCode);

// The device name of a module that simnet.xml does not name: its model name, or for a
// module outside the model table a name made from its product code.
std::string defaultDeviceName(uint32_t productCode);
