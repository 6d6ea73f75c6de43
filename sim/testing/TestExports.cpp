// The KDXSIM_ test interface (declared and described in KdxSimTest.h).
#include "KdxSimTest.h"
#include "VirtualNetwork.h"

#include <mutex>
#include <string>
#include <type_traits>

// Implements each KDXSIM_ function by taking the network mutex and then forwarding to
// theNetwork(), so these calls are serialised with one another. Returned strings live in one
// process-wide HandedOut, so a pointer stays valid until the next call that rewrites that field.
// The static_asserts check each definition against the pointer types that loaders use.
#define KDXSIM_CHECK_POINTER_TYPE(ret, name, params) static_assert(std::is_same_v<decltype(&name), name##_t>);
KDXSIM_FUNCTIONS(KDXSIM_CHECK_POINTER_TYPE)
#undef KDXSIM_CHECK_POINTER_TYPE

namespace {

// Texts handed out to the caller; each stays put until the next call that refreshes it.
struct HandedOut {
    std::string lastError;
    std::string callLog;
};

HandedOut& handedOut()
{
    // Built on the first call.
    static HandedOut texts;
    return texts;
}

} // namespace

extern "C" {

int KDXSIM_LoadNetwork(const char* xml)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    std::string& error = handedOut().lastError;
    // Cleared first, so KDXSIM_LastError returns an empty string after a success.
    error.clear();
    if (!xml) {
        error = "no network description given";
        return -1;
    }
    return theNetwork().load(xml, &error) ? 0 : -1;
}

const char* KDXSIM_LastError(void)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    return handedOut().lastError.c_str();
}

void KDXSIM_Reset(void)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    theNetwork().reset();
}

void KDXSIM_FailNext(const char* function, int count, int result)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    // A null name is ignored.
    if (function) theNetwork().failures().failNext(function, count, result);
}

const char* KDXSIM_CallLog(void)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    // The log is copied into callLog, so the returned pointer outlives the lock until the next
    // KDXSIM_CallLog.
    handedOut().callLog = theNetwork().callLog().text();
    return handedOut().callLog.c_str();
}

void KDXSIM_ClearCallLog(void)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    theNetwork().callLog().clear();
}

void KDXSIM_UseVirtualTime(int on)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    theNetwork().clock().useVirtualTime(on != 0);
}

void KDXSIM_AdvanceTime(long long ms)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    theNetwork().clock().advance(ms);
}

long long KDXSIM_Now(void)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    return theNetwork().clock().nowMs();
}

} // extern "C"
