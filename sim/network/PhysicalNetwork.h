// The hardware behind the master: each adapter's segment with its powered modules. The
// modules live as long as the description keeps them at their place, whichever adapter
// the master has open.
#pragma once

#include "NetworkDescription.h"
#include "SlaveStateStore.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PhysicalNetwork {
public:
    using Segment = std::vector<std::unique_ptr<VirtualSlave>>;

    explicit PhysicalNetwork(const SlaveStateStore& store) : store_(store) {}

    // Cables replugged to match the description: a module whose description at its place
    // is unchanged stays as it is; every other place gets a newly powered module.
    void rewire(const NetworkDescription& description);
    // Every module switched off and on again: all start afresh from their kept state.
    void powerCycle(const NetworkDescription& description);

    const NetworkDescription& description() const { return description_; }
    size_t adapterCount() const { return description_.adapters.size(); }
    // The adapter's name as Windows-1252 bytes.
    std::string adapterName(uint16_t adapter) const;
    // The modules of an adapter in position order; empty for an adapter that does not exist.
    const Segment& segment(uint16_t adapter) const;

private:
    std::unique_ptr<VirtualSlave> powerUp(const SlaveDescription& slave, uint16_t adapter, uint32_t position) const;

    const SlaveStateStore& store_;
    NetworkDescription description_;
    std::vector<Segment> segments_;
};
