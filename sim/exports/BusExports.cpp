// Adapters, scan, names, aliases, master state and the device operation task.
#include "ExportCall.h"
#include "KdxExports.h"
#include "KdxResult.h"
#include "Windows1252.h"

#include <cstdio>
#include <type_traits>

// Each export is checked against its function pointer type, so a signature that drifts from it
// fails to compile.
static_assert(std::is_same_v<decltype(&KDX_GetAdapterInfo), KDX_GetAdapterInfo_t>);
static_assert(std::is_same_v<decltype(&KDX_Init), KDX_Init_t>);
static_assert(std::is_same_v<decltype(&KDX_GetDeviceName), KDX_GetDeviceName_t>);
static_assert(std::is_same_v<decltype(&KDX_Read_Alias), KDX_Read_Alias_t>);
static_assert(std::is_same_v<decltype(&KDX_Write_Alias), KDX_Write_Alias_t>);
static_assert(std::is_same_v<decltype(&KDX_GetMasterState), KDX_GetMasterState_t>);
static_assert(std::is_same_v<decltype(&KDX_StartDeviceOpTask), KDX_StartDeviceOpTask_t>);
static_assert(std::is_same_v<decltype(&KDX_StopDeviceOpTask), KDX_StopDeviceOpTask_t>);

extern "C" {

int16_t KDX_GetAdapterInfo(uint16_t* count, uint16_t adapter, char* name)
{
    // Each export hands runExport its name, its numeric arguments and a body that works on the
    // network and returns a KDX result code.
    return runExport(__func__, CallArguments().number(adapter), [&](VirtualNetwork& network) -> int16_t {
        // Null outputs are refused before anything is written.
        if (!count || !name) return kKdxInvalidParameter;
        const PhysicalNetwork& physical = network.network();
        *count = static_cast<uint16_t>(physical.adapterCount());
        // The count is written before the index is checked, so a call with an out-of-range index
        // still reports how many adapters there are.
        if (adapter >= physical.adapterCount()) return kKdxInvalidAdapter;
        // The name is copied bounded by kKdxNameBufferSize.
        copyToNameBuffer(physical.adapterName(adapter), name, kKdxNameBufferSize);
        return kKdxOk;
    });
}

int16_t KDX_Init(uint16_t adapter, uint32_t* slaveCount)
{
    return runExport(__func__, CallArguments().number(adapter), [&](VirtualNetwork& network) -> int16_t {
        if (!slaveCount) return kKdxInvalidParameter;
        // The master's init fills the slave count and its result code is returned unchanged.
        return network.master().init(adapter, *slaveCount);
    });
}

int16_t KDX_GetDeviceName(uint16_t slave, char* name)
{
    return runExport(__func__, CallArguments().number(slave), [&](VirtualNetwork& network) -> int16_t {
        if (!name) return kKdxInvalidParameter;
        VirtualSlave* module = nullptr;
        // A nonzero lookup result is returned as it is; the module is used only after a successful
        // lookup.
        if (const int16_t result = network.master().slaveAt(slave, module)) return result;
        copyToNameBuffer(module->identity().deviceName, name, kKdxNameBufferSize);
        return kKdxOk;
    });
}

int16_t KDX_Read_Alias(uint32_t slave, uint16_t* alias)
{
    return runExport(__func__, CallArguments().number(slave), [&](VirtualNetwork& network) -> int16_t {
        if (!alias) return kKdxInvalidParameter;
        VirtualSlave* module = nullptr;
        // Reports the alias the module holds, not the station alias register.
        if (const int16_t result = network.master().slaveAt(slave, module)) return result;
        *alias = module->alias();
        return kKdxOk;
    });
}

int16_t KDX_Write_Alias(uint32_t slave, uint16_t alias)
{
    return runExport(__func__, CallArguments().number(slave).number(alias), [&](VirtualNetwork& network) -> int16_t {
        VirtualSlave* module = nullptr;
        if (const int16_t result = network.master().slaveAt(slave, module)) return result;
        std::string error;
        // A store the module refuses becomes a working counter error, with its reason written to
        // stderr.
        if (module->writeAlias(alias, &error)) return kKdxOk;
        // The SII write did not complete, as when the slave drops off the bus meanwhile.
        std::fprintf(stderr, "KordaxMotion: the alias of slave %u is not stored: %s\n", slave, error.c_str());
        return kKdxWorkingCounterError;
    });
}

int16_t KDX_GetMasterState(uint32_t* linkUp, uint32_t* slaveResp, uint32_t* alState, uint32_t* workingCounter)
{
    return runExport(__func__, CallArguments(), [&](VirtualNetwork& network) -> int16_t {
        if (!linkUp || !slaveResp || !alState || !workingCounter) return kKdxInvalidParameter;
        MasterState state;
        // A failed state query leaves all four outputs unwritten.
        if (const int16_t result = network.master().state(state)) return result;
        *linkUp = state.linkUp;
        *slaveResp = state.respondingSlaves;
        *alState = state.alState;
        *workingCounter = state.workingCounter;
        return kKdxOk;
    });
}

int16_t KDX_StartDeviceOpTask(uint16_t adapter, uint16_t cycle, uint32_t timeout)
{
    const CallArguments arguments = CallArguments().number(adapter).number(cycle).number(timeout);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) -> int16_t {
        // The cycle is recorded among the call arguments but is not passed to the master; only
        // adapter and timeout are.
        return network.master().startOpTask(adapter, timeout);
    });
}

int16_t KDX_StopDeviceOpTask(uint16_t adapter)
{
    // The master's result for stopping the task on that adapter is returned unchanged.
    return runExport(__func__, CallArguments().number(adapter),
                     [&](VirtualNetwork& network) -> int16_t { return network.master().stopOpTask(adapter); });
}

} // extern "C"
