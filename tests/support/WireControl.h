// The network of the GUI tests over the wire: the master library as the program's device
// library, and the virtual modules of ecat-virtual-modules at the other end of the veth pair
// that scripts/with-virtual-wire.sh cables.
//
// - Adapters are interfaces, listed in KDX_INTERFACES, which the master reads at every call:
//   the adapter with modules is the master's end of the veth pair, every other adapter an
//   interface without link partner (KDX_WIRE_NO_LINK). The built-in network is thus that
//   interface, then the veth pair. Modules on two adapters cannot be cabled, and adapter
//   names are the interfaces' own.
// - A network is simnet.xml in the modules' folder, which they take at their next look
//   (hot-plug, unchanged modules keep their state); when the adapter with modules moves, they
//   are powered up afresh to serve it.
// - A reset powers every module up afresh without simnet.xml. The first one of a test process
//   also empties the modules' state folder, as the in-process network starts in a fresh
//   working directory.
// - The call log is the master library's KDXSIM_LOG file.
// - Time is real: advancing it sleeps. Faults injected into calls have no counterpart.
#pragma once

#include "ModulesProcess.h"
#include "SimControl.h"

#include <cstddef>
#include <cstdint>
#include <string>

class WireControl : public SimControl {
public:
    // Throws, saying why, outside scripts/with-virtual-wire.sh or with the in-process library.
    WireControl();

    void reset() override;
    bool loadNetwork(const std::string& xml) override;
    std::string lastError() override { return lastError_; }
    // Throws: only the in-process network fails calls on request.
    void failNext(const std::string& function, int count, int result) override;
    std::vector<std::string> callLog() override;
    void clearLog() override;
    // The modules always run on real time.
    void useVirtualTime(bool) override {}
    void advance(long long ms) override;

private:
    bool cable(const std::string& xml);
    bool writeSimnet(const std::string& xml);
    bool modulesTook(size_t logFrom);
    // Throws when the modules do not come back.
    void powerCycle();
    void cableAdapters(size_t count, size_t withModules);

    ModulesProcess modules_;
    std::string masterInterface_;
    std::string unlinkedInterface_;
    std::string logFile_;
    size_t logFrom_ = 0;
    unsigned served_ = 0;
    bool stateCleared_ = false;
    int simnetWrites_ = 0;
    std::string lastError_;
};
