// Who a virtual module says it is: the identity object, device type, and the name and
// version texts as the bytes it sends (Windows-1252).
#pragma once

#include "SlaveDescription.h"

#include <cstdint>
#include <string>

struct SlaveIdentity {
    uint32_t vendorId = 0;
    uint32_t productCode = 0;
    uint32_t revision = 0;
    uint32_t serialNumber = 0; // the modules leave it 0, as the model table does
    uint32_t deviceType = 0;
    std::string deviceName;      // bytes
    std::string firmwareVersion; // bytes

    // Vendor, revision and device type from the model's defaults; name and version from the
    // description.
    static SlaveIdentity of(const SlaveDescription& description);
};
