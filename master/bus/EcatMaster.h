// The EtherCAT master on one adapter's port: the scan (slave count, station addresses, SII,
// mailbox sync managers, PRE-OPERATIONAL), the master state, the alias in each slave's SII,
// and the network's AL state.
#pragma once

#include "AlStates.h"
#include "Clock.h"
#include "FrameExchange.h"
#include "FramePort.h"
#include "SlaveSii.h"

#include <cstdint>
#include <memory>
#include <vector>

struct WireSlave {
    uint16_t station = 0;
    SlaveSii sii;
};

struct WireMasterState {
    uint32_t linkUp = 0;
    uint32_t respondingSlaves = 0;
    uint32_t alState = 0; // the lowest of the responding slaves; 0 when none responds
    uint32_t workingCounter = 0;
};

class EcatMaster {
public:
    // The first configured station address; the slave at position p gets this + p.
    static constexpr uint16_t kFirstStation = 0x1001;
    // How long the slaves may take for a state the master asks of them (the ESI files' own
    // limits for going back to INIT and for PRE-OPERATIONAL).
    static constexpr int64_t kInitTimeoutMs = 5000;
    static constexpr int64_t kPreOpTimeoutMs = 2000;

    explicit EcatMaster(Clock& clock) : clock_(clock) {}

    // Takes the port (closing any other) and scans its segment: every slave found gets its
    // station address, is read from its SII and brought to PRE-OPERATIONAL. A segment that
    // does not answer opens with a count of 0. Result codes of KdxResult.h.
    int16_t open(std::unique_ptr<FramePort> port, uint32_t& slaveCount);
    void close();
    bool isOpen() const { return port_ != nullptr; }

    size_t slaveCount() const { return slaves_.size(); }
    // kKdxAdapterNotOpen, kKdxInvalidSlave or kKdxOk with the slave.
    int16_t slaveAt(uint32_t position, const WireSlave*& slave) const;

    // Link, responding slaves by a broadcast read, their lowest AL state.
    int16_t state(WireMasterState& state);

    // The station alias word of the slave's SII, read afresh.
    int16_t readAlias(uint32_t position, uint16_t& alias);
    // Writes the alias word, then the checksum, and reloads the SII so that it is checked.
    int16_t writeAlias(uint32_t position, uint16_t alias);

    // Asks every slave for the state and waits at most timeoutMs; true when all reached it.
    // Refusals are reported on stderr with their AL status codes.
    bool requestState(uint16_t state, int64_t timeoutMs);

    ExchangeCounts exchangeCounts() const;
    // What the mailbox transfers go through; only while open.
    FrameExchange& exchange() { return *exchange_; }
    Clock& clock() { return clock_; }

private:
    int16_t scan(uint32_t& slaveCount);
    int16_t configureMailboxes();
    std::vector<uint16_t> stations() const;

    Clock& clock_;
    std::unique_ptr<FramePort> port_;
    std::unique_ptr<FrameExchange> exchange_;
    std::vector<WireSlave> slaves_;
};
