// CoE SDO access and FoE. The mailbox comes later; until then the identity object 0x1018
// answers from what the scan read of the SII, and every other transfer finds no mailbox.
#include "KdxResult.h"
#include "WireLibrary.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_same_v<decltype(&KDX_GetSdoObject), KDX_GetSdoObject_t>);
static_assert(std::is_same_v<decltype(&KDX_SetSdoObject), KDX_SetSdoObject_t>);
static_assert(std::is_same_v<decltype(&KDX_FirmwareUpdate), KDX_FirmwareUpdate_t>);

namespace {

constexpr uint16_t kIdentityObject = 0x1018;

// Sub-objects 1 to 4 of the identity object as the SII holds them.
bool identityFromSii(const SlaveSii& sii, uint8_t subindex, uint32_t& value)
{
    switch (subindex) {
    case 1: value = sii.vendorId; return true;
    case 2: value = sii.productCode; return true;
    case 3: value = sii.revision; return true;
    case 4: value = sii.serialNumber; return true;
    default: return false;
    }
}

} // namespace

extern "C" {

// The caller's buffer holds size bytes: the value's bytes, cut or zero-padded to that size.
int16_t KDX_GetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t* data,
                         uint32_t* abortCode)
{
    const CallArguments arguments = CallArguments().number(slave).index(index).number(subindex).number(size);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {data, abortCode}, module)) return result;
        if (size == 0) return kKdxInvalidParameter;
        *abortCode = 0;
        uint32_t value = 0;
        if (index != kIdentityObject || !identityFromSii(module->sii, subindex, value)) return kKdxSdoNoResponse;
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        auto* out = reinterpret_cast<uint8_t*>(data);
        std::memset(out, 0, size);
        std::memcpy(out, bytes, size < 4 ? size : 4);
        return kKdxOk;
    });
}

int16_t KDX_SetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                         uint32_t* abortCode)
{
    const CallArguments arguments =
        CallArguments().number(slave).index(index).number(subindex).number(size).number(value);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {abortCode}, module)) return result;
        if (size == 0) return kKdxInvalidParameter;
        *abortCode = 0;
        return kKdxSdoNoResponse;
    });
}

int16_t KDX_FirmwareUpdate(uint32_t slave, const char* fileName, const char* fullPath)
{
    const CallArguments arguments = CallArguments().number(slave).text(fileName).text(fullPath);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {fileName, fullPath}, module)) return result;
        return kKdxFoeRequestBootFailed;
    });
}

} // extern "C"
