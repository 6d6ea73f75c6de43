// Firmware download over FoE. No module takes firmware yet.
#include "ExportCall.h"
#include "KdxExports.h"
#include "KdxResult.h"

#include <type_traits>

static_assert(std::is_same_v<decltype(&KDX_FirmwareUpdate), KDX_FirmwareUpdate_t>);

extern "C" {

int16_t KDX_FirmwareUpdate(uint32_t slave, const char* fileName, const char* fullPath)
{
    const CallArguments arguments = CallArguments().number(slave).text(fileName).text(fullPath);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) -> int16_t {
        return slaveTypeError(network, slave, {fileName, fullPath});
    });
}

} // extern "C"
