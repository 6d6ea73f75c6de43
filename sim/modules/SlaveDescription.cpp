/*
 * Compares module descriptions member by member and builds one from a model's defaults;
 * defaultSlave leaves alias and faults at their default values.
 */
#include "SlaveDescription.h"

#include "ModelDefaults.h"

bool SlaveDescription::operator==(const SlaveDescription& other) const
{
    // All seven members are compared, so two descriptions that differ only in alias or faults are
    // unequal.
    return productCode == other.productCode && alias == other.alias && firmwareVersion == other.firmwareVersion &&
           deviceName == other.deviceName && faults == other.faults && encoders == other.encoders &&
           axes == other.axes;
}

SlaveDescription defaultSlave(uint32_t productCode)
{
    SlaveDescription slave;
    slave.productCode = productCode;
    slave.firmwareVersion = modelDefaults(productCode).firmwareVersion;
    slave.deviceName = defaultDeviceName(productCode);
    slave.encoders = defaultEncoderSignals(productCode);
    slave.axes = defaultAxes(productCode);
    return slave;
}
