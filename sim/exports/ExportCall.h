// What every exported KDX_ function does around its own work: hold the network's mutex,
// notice a replugged network, give way to an injected failure, and log the call.
#pragma once

#include "CallArguments.h"
#include "VirtualNetwork.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>

// work(VirtualNetwork&) returns the call's result; it does not run when a failure was
// injected for the function.
template <typename Work>
int16_t runExport(const char* function, const CallArguments& arguments, Work&& work)
{
    const std::lock_guard<std::mutex> lock(theNetworkMutex());
    VirtualNetwork& network = theNetwork();
    network.pickUpChangedSimnet();
    const auto injected = network.failures().take(function);
    const auto result = static_cast<int16_t>(injected ? *injected : work(network));
    network.callLog().record(function, arguments.str(), result);
    return result;
}

// What every call on a module's process data (axes, encoder channels) checks first, in this
// order: its out arguments, the adapter and the slave position, and OPERATIONAL. 0 with the
// module, or the refusal.
int16_t moduleInOperation(VirtualNetwork& network, uint32_t position, std::initializer_list<const void*> outs,
                          VirtualSlave*& module);
