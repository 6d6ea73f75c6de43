/*
 * Combines the defaults looked up by product code (vendor, revision, device type) with the
 * description's own product code, name and firmware text, the texts converted to Windows-1252
 * bytes; the serial number stays 0.
 */
#include "SlaveIdentity.h"

#include "ModelDefaults.h"
#include "Windows1252.h"

SlaveIdentity SlaveIdentity::of(const SlaveDescription& description)
{
    const ModelDefaults defaults = modelDefaults(description.productCode);
    SlaveIdentity identity;
    identity.vendorId = defaults.vendorId;
    identity.productCode = description.productCode;
    identity.revision = defaults.revision;
    identity.deviceType = defaults.deviceType;
    identity.deviceName = toWindows1252(description.deviceName);
    identity.firmwareVersion = toWindows1252(description.firmwareVersion);
    return identity;
}
