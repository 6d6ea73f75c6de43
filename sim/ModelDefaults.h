// What a virtual module of each model reports when simnet.xml says nothing more about it:
// firmware version and CoE device type. Identity (vendor, revision, name) comes from the
// model table.
#pragma once

#include <cstdint>
#include <string>

struct ModelDefaults {
    uint32_t productCode;
    const char* firmwareVersion; // the software version object 0x100A
    uint32_t deviceType;         // object 0x1000: profile number and profile-specific bits
};

// The row of a product code; a module outside the model table gets a generic row.
const ModelDefaults& modelDefaults(uint32_t productCode);

// The device name of a module that simnet.xml does not name: its model name, or for a
// module outside the model table a name made from its product code.
std::string defaultDeviceName(uint32_t productCode);
