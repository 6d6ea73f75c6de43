// Who a virtual module says it is: the identity object, device type, and the name and
// version texts as the bytes it sends (Windows-1252).
#pragma once

#include "NetworkDescription.h"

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

    // Vendor and revision from the model table (the maker's vendor id and revision 0 for
    // a product code outside it); the rest from the description and the model defaults.
    static SlaveIdentity of(const SlaveDescription& description);
};
