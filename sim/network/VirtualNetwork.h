// The one virtual network behind the device library's C interface: where its description
// comes from, the modules, the master, the clock, and what the test interface records and
// injects. Every exported function works on it under its mutex.
#pragma once

#include "BusMaster.h"
#include "CallLog.h"
#include "FailureInjector.h"
#include "NetworkClock.h"
#include "PhysicalNetwork.h"
#include "SimnetFile.h"
#include "SlaveStateStore.h"

#include <mutex>
#include <string>

class VirtualNetwork {
public:
    VirtualNetwork();
    VirtualNetwork(const VirtualNetwork&) = delete;
    VirtualNetwork& operator=(const VirtualNetwork&) = delete;

    // Rewires the network when simnet.xml changed since the last call.
    void pickUpChangedSimnet();
    // Takes simnet.xml text as if the file had just changed to it; false (nothing changed)
    // with the reason in error when it is not a network description.
    bool load(const std::string& xml, std::string* error);
    // As after a restart of the program: the working directory's description, every
    // module powered up afresh, no adapter open, nothing logged or pending, real time.
    void reset();

    PhysicalNetwork& network() { return network_; }
    BusMaster& master() { return master_; }
    NetworkClock& clock() { return clock_; }
    CallLog& callLog() { return callLog_; }
    FailureInjector& failures() { return failures_; }

private:
    // The working directory's description; nothing when simnet.xml is there but unusable
    // (reported on stderr).
    std::optional<NetworkDescription> describedByWorkingDirectory();

    SimnetFile simnet_;
    SlaveStateStore store_;
    NetworkClock clock_;
    PhysicalNetwork network_;
    BusMaster master_;
    CallLog callLog_;
    FailureInjector failures_;
};

// The library's network and the mutex that every exported function holds while it works.
VirtualNetwork& theNetwork();
std::mutex& theNetworkMutex();
