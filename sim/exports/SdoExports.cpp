// CoE SDO upload and download.
#include "ExportCall.h"
#include "KdxExports.h"
#include "KdxResult.h"
#include "LittleEndian.h"

#include <algorithm>
#include <type_traits>
#include <vector>

static_assert(std::is_same_v<decltype(&KDX_GetSdoObject), KDX_GetSdoObject_t>);
static_assert(std::is_same_v<decltype(&KDX_SetSdoObject), KDX_SetSdoObject_t>);

namespace {

// The low size bytes of value, little-endian as on the wire; zeros beyond its four bytes.
std::vector<uint8_t> downloadBytes(uint32_t value, uint16_t size)
{
    std::vector<uint8_t> bytes(std::max<size_t>(size, 4), 0);
    putLittleEndian(bytes, value);
    return bytes;
}

// A transfer that the module answered took the mailbox round trip; one that the master
// refused or that met a silent mailbox is not timed here.
int16_t afterRoundTrip(VirtualNetwork& network, int16_t result)
{
    if (result != kKdxInvalidParameter && result != kKdxSdoNoResponse)
        network.clock().sleepMs(network.network().description().sdoRoundTripMs);
    return result;
}

} // namespace

extern "C" {

// The caller's buffer holds size bytes (at least four; four for size 0, which asks for the
// entry in its own length); the entry arrives in its bytes in the order they came over the
// wire, so a number stands in the low bytes of data.
int16_t KDX_GetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t* data,
                         uint32_t* abortCode)
{
    const CallArguments arguments = CallArguments().number(slave).index(index).number(subindex).number(size);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) -> int16_t {
        if (!data || !abortCode) return kKdxInvalidParameter;
        VirtualSlave* module = nullptr;
        if (const int16_t result = network.master().slaveAt(slave, module)) return result;
        module->advanceTo(network.clock().nowMs());
        return afterRoundTrip(network,
                              module->readObject(index, subindex, size, reinterpret_cast<uint8_t*>(data), *abortCode));
    });
}

int16_t KDX_SetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                         uint32_t* abortCode)
{
    const CallArguments arguments =
        CallArguments().number(slave).index(index).number(subindex).number(size).number(value);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) -> int16_t {
        if (!abortCode) return kKdxInvalidParameter;
        VirtualSlave* module = nullptr;
        if (const int16_t result = network.master().slaveAt(slave, module)) return result;
        module->advanceTo(network.clock().nowMs());
        const std::vector<uint8_t> bytes = downloadBytes(value, size);
        return afterRoundTrip(network, module->writeObject(index, subindex, size, bytes.data(), *abortCode));
    });
}

} // extern "C"
