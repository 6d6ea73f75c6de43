/*
 * Reports a model's identity, firmware version and device type from its ESI description found by
 * modelDescription, and its name from the model list. A product code with no description keeps the
 * fallback values.
 */
#include "ModelDefaults.h"

#include "LittleEndian.h"
#include "ModelDictionaries.h"
#include "ModuleModels.h"
#include "ModuleNumbers.h"

#include <algorithm>

namespace {

constexpr uint16_t kDeviceTypeObject = 0x1000;
constexpr uint16_t kSoftwareVersionObject = 0x100A;

} // namespace

ModelDefaults modelDefaults(uint32_t productCode)
{
    ModelDefaults defaults{kMakerVendorId, 0, "1.00", 0};
    const EsiModule* model = modelDescription(productCode);
    if (!model) return defaults;
    defaults.vendorId = model->vendorId;
    defaults.revision = model->revision;
    if (const DictionaryCell* version = model->dictionary.cell(kSoftwareVersionObject, 0)) {
        defaults.firmwareVersion.assign(version->bytes.begin(), version->bytes.end());
        // Cuts the text at the first zero byte. With none, find gives npos and min keeps the whole
        // text, so 1.20 followed by two zero bytes becomes 1.20.
        defaults.firmwareVersion.erase(std::min(defaults.firmwareVersion.find('\0'), defaults.firmwareVersion.size()));
    }
    if (const DictionaryCell* type = model->dictionary.cell(kDeviceTypeObject, 0))
        defaults.deviceType = littleEndianWord(type->bytes);
    return defaults;
}

std::string defaultDeviceName(uint32_t productCode)
{
    const ModuleModel* model = findModel(productCode);
    return model ? model->name : "Module 0x" + hexDigits(productCode, 8);
}
