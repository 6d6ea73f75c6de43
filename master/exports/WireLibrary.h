// The master library's one state behind the C interface: the adapters it offers, the one
// it has opened, the master on it, the clock and the call log. Every exported function works
// on it under its mutex.
#pragma once

#include "CallArguments.h"
#include "CallLog.h"
#include "Clock.h"
#include "DeviceOpTask.h"
#include "EcatMaster.h"
#include "KdxApi.h"
#include "Platform.h"
#include "SlaveCycle.h"
#include "SlaveMailbox.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#define KDX_DECLARE_EXPORT(name, params) extern "C" PLATFORM_EXPORT int16_t name params;
KDX_FUNCTIONS(KDX_DECLARE_EXPORT)
#undef KDX_DECLARE_EXPORT

struct WireLibrary {
    static constexpr const char* kInterfacesVariable = "KDX_INTERFACES";
    // The SCHED_FIFO priority of the device operation task (1-99); without it the task runs
    // as any other thread (docs/wire.md, "The cyclic task").
    static constexpr const char* kCyclePriorityVariable = "KDX_CYCLE_PRIORITY";

    std::mutex mutex;
    CallLog callLog;
    SystemClock clock;
    EcatMaster master{clock};
    std::optional<uint16_t> opened;
    std::vector<MailboxState> mailboxes; // by slave position, from the scan on
    std::unique_ptr<DeviceOpTask> opTask;
    ProcessDataAccess* processData = nullptr; // while the device operation task runs

    // Ends the device operation task, when one runs.
    void stopOpTask();

    // The mailbox of a slave that master.slaveAt gave.
    SlaveMailbox mailboxOf(uint32_t position, const WireSlave& slave);

    // The adapters in index order: the interfaces KDX_INTERFACES names, comma-separated, in
    // that order; without it every interface of the system but loopback, by name.
    static std::vector<std::string> adapters();
};

WireLibrary& theLibrary();

// work(WireLibrary&) returns the call's result; the call is logged as the virtual network
// logs it.
template <typename Work>
int16_t runExport(const char* function, const CallArguments& arguments, Work&& work)
{
    WireLibrary& library = theLibrary();
    const std::lock_guard<std::mutex> lock(library.mutex);
    // The task may have ended by itself since the last call (a module gone).
    if (library.opTask && !library.opTask->running()) library.processData = nullptr;
    const auto result = static_cast<int16_t>(work(library));
    library.callLog.record(function, arguments.str(), result);
    return result;
}

// What every call on a slave checks first, in this order: its out arguments, an opened
// adapter, the slave position. 0 with the slave, or the refusal.
int16_t slaveOfCall(WireLibrary& library, uint32_t position, std::initializer_list<const void*> outs,
                    const WireSlave*& slave);
