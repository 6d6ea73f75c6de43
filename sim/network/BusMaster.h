// The EtherCAT master: which adapter's port it has open, the AL states it asks of the
// slaves there, and the device operation task (cyclic process data in OPERATIONAL).
#pragma once

#include "Clock.h"
#include "PhysicalNetwork.h"

#include <cstdint>
#include <optional>

struct MasterState {
    uint32_t linkUp = 0;
    uint32_t respondingSlaves = 0;
    uint32_t alState = 0; // the lowest state of the responding slaves; 0 when none responds
    uint32_t workingCounter = 0;
};

class BusMaster {
public:
    BusMaster(PhysicalNetwork& network, Clock& clock) : network_(network), clock_(clock) {}

    // Opens the adapter's port (closing any other) and scans: every slave found is brought
    // to PRE-OPERATIONAL. An adapter without slaves opens with a count of 0 and no link.
    int16_t init(uint16_t adapter, uint32_t& slaveCount);
    void close();

    // The slave at that position of the opened adapter.
    int16_t slaveAt(uint32_t position, VirtualSlave*& slave) const;
    int16_t state(MasterState& state) const;

    // Brings every slave to OPERATIONAL and runs the cyclic task. A slave that stays short
    // of it makes the master wait out timeoutMs and give up.
    int16_t startOpTask(uint16_t adapter, uint32_t timeoutMs);
    // Ends the cyclic task; the slaves fall back to PRE-OPERATIONAL.
    int16_t stopOpTask(uint16_t adapter);

private:
    int16_t checkOpenedAdapter(uint16_t adapter) const;
    const PhysicalNetwork::Segment& slaves() const { return network_.segment(*opened_); }
    void requestAll(uint32_t alState) const;

    PhysicalNetwork& network_;
    Clock& clock_;
    std::optional<uint16_t> opened_;
    bool opTaskRunning_ = false;
};
