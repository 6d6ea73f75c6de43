// Firmware download over FoE.
#include "ExportCall.h"
#include "FirmwareDownload.h"
#include "KdxExports.h"
#include "KdxResult.h"

#include <type_traits>

// Compile-time check that the export matches its declared pointer type.
static_assert(std::is_same_v<decltype(&KDX_FirmwareUpdate), KDX_FirmwareUpdate_t>);

extern "C" {

int16_t KDX_FirmwareUpdate(uint32_t slave, const char* fileName, const char* fullPath)
{
    const CallArguments arguments = CallArguments().number(slave).text(fileName).text(fullPath);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) -> int16_t {
        // Null text is refused before the slave is looked up. Unlike the axis and channel calls,
        // there is no OPERATIONAL check here.
        if (!fileName || !fullPath) return kKdxInvalidParameter;
        VirtualSlave* module = nullptr;
        if (const int16_t result = network.master().slaveAt(slave, module)) return result;
        // downloadFirmware receives the module, the network clock and the full path, and its
        // result becomes the call's result.
        return downloadFirmware(*module, network.clock(), fullPath);
    });
}

} // extern "C"
