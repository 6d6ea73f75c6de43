// Adapters, scan, names, aliases, master state and the network's AL state.
#include "KdxResult.h"
#include "ProcessDataStart.h"
#include "RawSocketPort.h"
#include "WireLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Each assert fails to compile when an export's signature drifts from the function pointer type
// declared for it.
static_assert(std::is_same_v<decltype(&KDX_GetAdapterInfo), KDX_GetAdapterInfo_t>);
static_assert(std::is_same_v<decltype(&KDX_Init), KDX_Init_t>);
static_assert(std::is_same_v<decltype(&KDX_GetDeviceName), KDX_GetDeviceName_t>);
static_assert(std::is_same_v<decltype(&KDX_Read_Alias), KDX_Read_Alias_t>);
static_assert(std::is_same_v<decltype(&KDX_Write_Alias), KDX_Write_Alias_t>);
static_assert(std::is_same_v<decltype(&KDX_GetMasterState), KDX_GetMasterState_t>);
static_assert(std::is_same_v<decltype(&KDX_StartDeviceOpTask), KDX_StartDeviceOpTask_t>);
static_assert(std::is_same_v<decltype(&KDX_StopDeviceOpTask), KDX_StopDeviceOpTask_t>);

namespace {

// Real modules may take longer for OPERATIONAL than the utility's time limit of 20 ms.
constexpr int64_t kLeastOperationalWaitMs = 1000;
// KDX_StartDeviceOpTask's cycle counts in these: the utility's 20 is a cycle of 1 ms.
constexpr int64_t kCycleUnitUs = 50;
constexpr int kHighestPriority = 99;

// 0 (none) to 99.
int cyclePriority()
{
    const char* text = std::getenv(WireLibrary::kCyclePriorityVariable);
    if (!text || !*text) return 0;
    // Unset or empty gives 0; strtol reads text without digits as 0, and the clamp turns 150 into
    // 99 and -5 into 0.
    const long priority = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(priority, 0, kHighestPriority));
}

void copyName(const std::string& bytes, char* buffer)
{
    // At most kKdxNameBufferSize - 1 bytes are copied and a terminator always follows, so the
    // caller's buffer must hold kKdxNameBufferSize bytes; a longer name is cut short.
    const size_t length = std::min(bytes.size(), static_cast<size_t>(kKdxNameBufferSize - 1));
    std::memcpy(buffer, bytes.data(), length);
    buffer[length] = '\0';
}

int16_t checkOpenedAdapter(const WireLibrary& library, uint16_t adapter)
{
    // No adapter opened yields kKdxAdapterNotOpen; an adapter other than the opened one yields
    // kKdxInvalidAdapter.
    if (!library.opened) return kKdxAdapterNotOpen;
    return adapter == *library.opened ? kKdxOk : kKdxInvalidAdapter;
}

} // namespace

extern "C" {

int16_t KDX_GetAdapterInfo(uint16_t* count, uint16_t adapter, char* name)
{
    return runExport(__func__, CallArguments().number(adapter), [&](WireLibrary&) -> int16_t {
        if (!count || !name) return kKdxInvalidParameter;
        const std::vector<std::string> adapters = WireLibrary::adapters();
        *count = static_cast<uint16_t>(adapters.size());
        // count is already written when the index is out of range, so any call tells how many
        // adapters there are.
        if (adapter >= adapters.size()) return kKdxInvalidAdapter;
        copyName(adapters[adapter], name);
        return kKdxOk;
    });
}

int16_t KDX_Init(uint16_t adapter, uint32_t* slaveCount)
{
    return runExport(__func__, CallArguments().number(adapter), [&](WireLibrary& library) -> int16_t {
        if (!slaveCount) return kKdxInvalidParameter;
        // What an earlier init left goes first, the task before the master it runs on, so an init
        // that fails at the adapter check or the socket leaves none opened.
        library.stopOpTask();
        library.master.close();
        library.opened.reset();
        const std::vector<std::string> adapters = WireLibrary::adapters();
        if (adapter >= adapters.size()) return kKdxInvalidAdapter;
        std::string error;
        auto port = RawSocketPort::open(adapters[adapter], &error);
        if (!port) {
            // The socket's error text goes to stderr, as the result code alone does not carry it.
            std::fprintf(stderr, "KordaxMotion: %s\n", error.c_str());
            return kKdxNicInitFailure;
        }
        library.opened = adapter;
        const int16_t result = library.master.open(std::move(port), *slaveCount);
        // One fresh MailboxState per slave the master now counts, made whatever open returned.
        library.mailboxes.assign(library.master.slaveCount(), MailboxState());
        return result;
    });
}

int16_t KDX_GetDeviceName(uint16_t slave, char* name)
{
    return runExport(__func__, CallArguments().number(slave), [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {name}, module)) return result;
        copyName(module->sii.name, name);
        return kKdxOk;
    });
}

int16_t KDX_Read_Alias(uint32_t slave, uint16_t* alias)
{
    return runExport(__func__, CallArguments().number(slave), [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {alias}, module)) return result;
        return library.master.readAlias(slave, *alias);
    });
}

int16_t KDX_Write_Alias(uint32_t slave, uint16_t alias)
{
    return runExport(__func__, CallArguments().number(slave).number(alias), [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        // Empty outs, as the alias comes by value.
        if (const int16_t result = slaveOfCall(library, slave, {}, module)) return result;
        const int16_t result = library.master.writeAlias(slave, alias);
        // The failure is reported on stderr and its code is still returned.
        if (result) std::fprintf(stderr, "KordaxMotion: the alias of slave %u is not stored in its SII\n", slave);
        return result;
    });
}

int16_t KDX_GetMasterState(uint32_t* linkUp, uint32_t* slaveResp, uint32_t* alState, uint32_t* workingCounter)
{
    return runExport(__func__, CallArguments(), [&](WireLibrary& library) -> int16_t {
        if (!linkUp || !slaveResp || !alState || !workingCounter) return kKdxInvalidParameter;
        WireMasterState state;
        if (const int16_t result = library.master.state(state)) return result;
        // While the task runs the last frame that counts is its exchange, as in the virtual network.
        if (library.opTask && library.opTask->running()) state.workingCounter = library.opTask->lastWorkingCounter();
        *linkUp = state.linkUp;
        *slaveResp = state.respondingSlaves;
        *alState = state.alState;
        *workingCounter = state.workingCounter;
        return kKdxOk;
    });
}

// The network goes to OPERATIONAL through SAFE-OPERATIONAL with the process data that the
// working folder's tempupload gives (ProcessDataStart.h). cycle: the task's cycle in units of
// 50 us (20: 1 ms); timeout: the time limit in milliseconds for each state, at least
// kLeastOperationalWaitMs. While the task runs, a second start changes nothing.
int16_t KDX_StartDeviceOpTask(uint16_t adapter, uint16_t cycle, uint32_t timeout)
{
    const CallArguments arguments = CallArguments().number(adapter).number(cycle).number(timeout);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        if (const int16_t result = checkOpenedAdapter(library, adapter)) return result;
        // Checks run in this order: adapter, slaves present, nonzero cycle; a task already running
        // then gives kKdxOk and keeps its earlier settings.
        if (library.master.slaveCount() == 0) return kKdxNoSlaveDetected;
        if (cycle == 0) return kKdxInvalidParameter;
        if (library.opTask && library.opTask->running()) return kKdxOk;
        // Clears a task that has stopped before a new one is made.
        library.stopOpTask();
        OpTaskSettings settings;
        // cycle 20 gives 1000 us; the largest, 65535, gives 3276750 us.
        settings.cycleUs = cycle * kCycleUnitUs;
        // A timeout of 20 becomes 1000 ms; 5000 stays 5000.
        settings.stateTimeoutMs = std::max<int64_t>(timeout, kLeastOperationalWaitMs);
        settings.realtimePriority = cyclePriority();
        const int16_t result = startDeviceOpTask(library.master, library.mailboxes, settings, library.opTask);
        // processData follows opTask whatever the result, so the process data calls see a null
        // image when no task was made.
        library.processData = library.opTask.get();
        return result;
    });
}

// Ends the task and brings the network back to PRE-OPERATIONAL, where the EEPROM stores and
// a new PDO assignment want it.
int16_t KDX_StopDeviceOpTask(uint16_t adapter)
{
    return runExport(__func__, CallArguments().number(adapter), [&](WireLibrary& library) -> int16_t {
        if (const int16_t result = checkOpenedAdapter(library, adapter)) return result;
        library.stopOpTask();
        // The state request's result is not checked; after the adapter check the call returns
        // kKdxOk.
        library.master.requestState(ecat::al::kStatePreOp, EcatMaster::kPreOpTimeoutMs);
        return kKdxOk;
    });
}

} // extern "C"
