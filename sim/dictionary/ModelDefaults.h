// What a virtual module of each model reports when simnet.xml says nothing more about it, as
// the model's ESI file gives it: vendor and revision, firmware version and CoE device type
// (the defaults of objects 0x100A and 0x1000), and its name from the model list.
#pragma once

#include <cstdint>
#include <string>

struct ModelDefaults {
    uint32_t vendorId = 0;
    uint32_t revision = 0;
    std::string firmwareVersion; // the software version object 0x100A
    uint32_t deviceType = 0;     // object 0x1000: profile number and profile-specific bits
};

// A module outside the model list gets the maker's vendor id, revision 0, version "1.00"
// and device type 0.
ModelDefaults modelDefaults(uint32_t productCode);

// The device name of a module that simnet.xml does not name: its model name, or for a
// module outside the model list a name made from its product code.
std::string defaultDeviceName(uint32_t productCode);
