// The modules of one adapter of the working folder's network behind their slave controllers,
// answering the frames that reach them: hot-plug by editing simnet.xml, and what the modules
// keep in simstate, as in the in-process network.
#pragma once

#include "Clock.h"
#include "EscChain.h"
#include "PhysicalNetwork.h"
#include "SimnetFile.h"
#include "SlaveStateStore.h"

#include <cstdint>
#include <optional>
#include <vector>

class WireModules {
public:
    // The modules of that adapter, or of the last one with modules; reported as reporter.
    WireModules(std::optional<uint16_t> adapter, Clock& clock, const char* reporter);
    WireModules(const WireModules&) = delete;
    WireModules& operator=(const WireModules&) = delete;

    uint16_t adapter() const { return adapter_; }
    size_t moduleCount() const { return chain_.size(); }
    EscChain& chain() { return chain_; }

    // Rewires the modules when simnet.xml changed since the last look.
    void lookAtSimnet();
    // Every module powered up afresh from simnet.xml and simstate, as at the start; without a
    // given adapter, the last one with modules is chosen again.
    void powerCycle();
    // The frame as it comes back to the master; false when nothing answers it.
    bool answer(std::vector<uint8_t>& frame);

private:
    void follow();

    const char* reporter_;
    SimnetFile simnet_;
    SlaveStateStore store_;
    PhysicalNetwork network_;
    EscChain chain_;
    std::optional<uint16_t> givenAdapter_;
    uint16_t adapter_ = 0;
};
