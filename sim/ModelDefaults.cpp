/*
 * Looks up the model's compiled-in dictionary and reads the default bytes of the software version
 * and device type objects at subindex 0; anything not found keeps the fallback set first, and
 * defaultDeviceName prefers the model table's name.
 */
#include "ModelDefaults.h"

#include "DefaultBytes.h"
#include "ModelDictionaries.h"
#include "NumberText.h"
#include "StSlaveIdentify.h"

#include <algorithm>

namespace {

constexpr uint16_t kDeviceTypeObject = 0x1000;
constexpr uint16_t kSoftwareVersionObject = 0x100A;

} // namespace

ModelDefaults modelDefaults(uint32_t productCode)
{
    ModelDefaults defaults{"1.00", 0};
    const ObjectDictionary* dictionary = modelDictionary(productCode);
    if (!dictionary) return defaults;
    if (const DictionaryCell* version = dictionary->cell(kSoftwareVersionObject, 0)) {
        defaults.firmwareVersion.assign(version->bytes.begin(), version->bytes.end());
        // Keeps the text up to its first NUL: bytes "2.10\0\0" give "2.10"; with no NUL, find
        // gives npos and min keeps the whole string.
        defaults.firmwareVersion.erase(std::min(defaults.firmwareVersion.find('\0'), defaults.firmwareVersion.size()));
    }
    if (const DictionaryCell* type = dictionary->cell(kDeviceTypeObject, 0))
        defaults.deviceType = littleEndianWord(type->bytes);
    return defaults;
}

std::string defaultDeviceName(uint32_t productCode)
{
    const std::string model = modelName(productCode);
    return model.empty() ? "Module 0x" + hexPadded(productCode, 32, 8) : model;
}
