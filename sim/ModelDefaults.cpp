#include "ModelDefaults.h"

#include "NumberText.h"
#include "StSlaveIdentify.h"

namespace {

// CiA 402 drives report profile 402 (0x192) with the drive type in bits 16..23 (2 servo,
// 4 stepper); the encoder modules are modular devices of profile 5001 (0x1389).
const ModelDefaults kModelDefaults[] = {
    {kProductQX3110, "1.10", 0x00040192},
    {kProductQX3140, "1.12", 0x00040192},
    {kProductQX3145, "2.03", 0x00020192},
    {kProductQX3300, "1.05", 0x00001389},
    {kProductQX3257, "1.21", 0x00001389},
    {kProductQX3148, "2.10", 0x00020192},
};

const ModelDefaults kUnknownModel = {0, "1.00", 0};

} // namespace

const ModelDefaults& modelDefaults(uint32_t productCode)
{
    for (const ModelDefaults& row : kModelDefaults)
        if (row.productCode == productCode) return row;
    return kUnknownModel;
}

std::string defaultDeviceName(uint32_t productCode)
{
    const std::string model = modelName(productCode);
    return model.empty() ? "Module 0x" + hexPadded(productCode, 32, 8) : model;
}
