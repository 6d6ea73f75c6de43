/*
 * Builds the identity a virtual slave reports from its description, with vendor and revision from
 * the model table and device type from the model's dictionary.
 */
#include "SlaveIdentity.h"

#include "ModelDefaults.h"
#include "StSlaveIdentify.h"
#include "Windows1252.h"

SlaveIdentity SlaveIdentity::of(const SlaveDescription& description)
{
    const StSlaveIdentify models;
    const int row = models.rowOf(description.productCode);
    SlaveIdentity identity;
    // A product code outside the model table gets kVendorId and revision 0.
    identity.vendorId = row < 0 ? kVendorId : models.Vendor[row];
    identity.productCode = description.productCode;
    identity.revision = row < 0 ? 0 : models.RevisionNO[row];
    identity.deviceType = modelDefaults(description.productCode).deviceType;
    identity.deviceName = toWindows1252(description.deviceName);
    identity.firmwareVersion = toWindows1252(description.firmwareVersion);
    return identity;
}
