#include "WireModules.h"

#include <cstdio>

namespace {

uint16_t lastAdapterWithModules(const NetworkDescription& network)
{
    for (size_t n = network.adapters.size(); n > 0; --n)
        if (!network.adapters[n - 1].slaves.empty()) return static_cast<uint16_t>(n - 1);
    return 0;
}

} // namespace

WireModules::WireModules(std::optional<uint16_t> adapter, Clock& clock, const char* reporter)
    : reporter_(reporter), network_(store_), chain_(clock), givenAdapter_(adapter)
{
    powerCycle();
}

void WireModules::powerCycle()
{
    // No controller outlives its module: a new module may take the old one's address.
    chain_.follow({});
    simnet_.changedSinceLastLook();
    network_.powerCycle(describedNetwork(simnet_, reporter_).value_or(builtInNetwork()));
    adapter_ = givenAdapter_.value_or(lastAdapterWithModules(network_.description()));
    follow();
}

void WireModules::lookAtSimnet()
{
    if (!simnet_.changedSinceLastLook()) return;
    const auto described = describedNetwork(simnet_, reporter_);
    if (!described) return;
    network_.rewire(*described);
    follow();
    // Whoever changed the file can wait for this line (the GUI tests over the wire do).
    std::printf("%s: simnet.xml taken, %zu modules of adapter %u\n", reporter_, chain_.size(), adapter_);
    std::fflush(stdout);
}

void WireModules::follow()
{
    std::vector<VirtualSlave*> modules;
    for (const auto& module : network_.segment(adapter_)) modules.push_back(module.get());
    chain_.follow(modules);
}

bool WireModules::answer(std::vector<uint8_t>& frame)
{
    lookAtSimnet();
    return chain_.pass(frame);
}
