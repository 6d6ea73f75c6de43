// The virtual network's test interface. The utility never calls these functions; tests
// and tools do, either by linking the device library or by resolving the KDXSIM_ names
// from the same ./KordaxMotion.dll that the utility loaded, so that both share one network.
// All functions are safe to call from any thread; they wait for a device call in progress.
#pragma once

#include "SimExport.h"

// X(return type, name, parameter list)
#define KDXSIM_FUNCTIONS(X)                                                                          \
    X(int, KDXSIM_LoadNetwork, (const char* xml))                                                    \
    X(const char*, KDXSIM_LastError, (void))                                                         \
    X(void, KDXSIM_Reset, (void))                                                                    \
    X(void, KDXSIM_FailNext, (const char* function, int count, int result))                          \
    X(const char*, KDXSIM_CallLog, (void))                                                           \
    X(void, KDXSIM_ClearCallLog, (void))                                                             \
    X(void, KDXSIM_UseVirtualTime, (int on))                                                         \
    X(void, KDXSIM_AdvanceTime, (long long ms))                                                      \
    X(long long, KDXSIM_Now, (void))

extern "C" {

// Replaces the network description by simnet.xml text, as if the working directory's
// simnet.xml had just been changed to it: the opened adapter stays opened and its slaves
// are rebuilt. Returns 0, or -1 (nothing changed) with the reason in KDXSIM_LastError.
SIM_EXPORT int KDXSIM_LoadNetwork(const char* xml);

// Why the last KDXSIM_LoadNetwork failed; empty after a success.
SIM_EXPORT const char* KDXSIM_LastError(void);

// A fresh start: the working directory's simnet.xml (or the built-in network when there
// is none), no adapter opened, call log and pending failures cleared, real time. The state
// folder is kept, just as a module keeps its EEPROM over a power cycle.
SIM_EXPORT void KDXSIM_Reset(void);

// The next count calls of the named KDX_ function return result and do nothing else
// (they are still logged). A count of 0 or less withdraws pending failures of that name.
SIM_EXPORT void KDXSIM_FailNext(const char* function, int count, int result);

// Every KDX_ call since the last clear, one line each, each ended by "\n", in the form
// KDX_GetSdoObject(0, 0x100A, 0, 4) = 0. The text stays valid until the next KDXSIM_ call.
// Only a session left running for days loses its oldest lines (beyond 8 MiB).
SIM_EXPORT const char* KDXSIM_CallLog(void);
SIM_EXPORT void KDXSIM_ClearCallLog(void);

// Virtual time (on != 0): the network's clock moves only by KDXSIM_AdvanceTime and by
// the network's own waits, which then return at once. Off: the real steady clock.
SIM_EXPORT void KDXSIM_UseVirtualTime(int on);
SIM_EXPORT void KDXSIM_AdvanceTime(long long ms);
// The network's clock in milliseconds; only differences mean something.
SIM_EXPORT long long KDXSIM_Now(void);

} // extern "C"

// Function pointer types for loaders: KDXSIM_LoadNetwork_t and so on.
#define KDXSIM_DECLARE_POINTER_TYPE(ret, name, params) extern "C" { typedef ret(*name##_t) params; }
KDXSIM_FUNCTIONS(KDXSIM_DECLARE_POINTER_TYPE)
#undef KDXSIM_DECLARE_POINTER_TYPE
