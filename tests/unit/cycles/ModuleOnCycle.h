// One virtual module driven by the master's cycle for its model, as the device operation
// task drives it, without frames: the PDO assignment the modules' manual gives each model,
// the master's places taken from the module's own layout, and per cycle of 1 ms one exchange
// (the module takes the outputs and gives its inputs) followed by the master's cycle. A lost
// exchange reaches neither side and the cycle sees its inputs as invalid.
#pragma once

#include "Clock.h"
#include "EncoderCycle.h"
#include "MotionCycle.h"
#include "SlaveDescription.h"
#include "SlaveProcessData.h"
#include "SlaveStateStore.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <functional>
#include <memory>

class ModuleOnCycle {
public:
    explicit ModuleOnCycle(const SlaveDescription& description);
    // A module that lives elsewhere (behind a slave controller, say), on that clock: each cycle
    // moves it on by 1 ms. Its mailbox keeps working apart from the exchanges.
    ModuleOnCycle(VirtualSlave& slave, Clock& clock);

    // A new device operation task, as the constructors start the first: the module back to
    // PRE-OPERATIONAL, a new cycle, the PDO assignment, SAFE-OPERATIONAL with one exchange,
    // OPERATIONAL.
    void startTask();
    // Exchanges and runs the cycle once per millisecond for ms milliseconds.
    void run(int64_t ms);
    // Runs until done() holds after a cycle, at most limitMs; true when it did.
    bool runUntil(const std::function<bool()>& done, int64_t limitMs);
    // From now on every n-th exchange (0: none) is lost.
    void loseEvery(int exchanges) { lossEvery_ = exchanges; }

    PlcAxis& axis(uint16_t number);
    EncoderCycle& encoders();
    // A job as the KDX_MC_ functions start it: checked, the parameters it reads downloaded
    // into the module (its SDO download, without the mailbox), started.
    int16_t start(uint16_t axis, const AxisCommand& command);
    // Runs until the axis is in that state, at most limitMs; true when it got there.
    bool runUntilState(uint16_t axis, AxisStateCode state, int64_t limitMs);

    VirtualSlave& slave() { return slave_; }
    SlaveCycle& cycle() { return *cycle_; }
    SlaveProcessData& data() { return data_; }
    int64_t now() const { return now_; }
    // An SDO download of size bytes into the module, as a master would send it.
    int16_t sdoWrite(uint16_t index, uint8_t subindex, uint8_t size, uint32_t value);

private:
    SlaveStateStore store_;
    std::unique_ptr<VirtualSlave> own_;
    VirtualSlave& slave_;
    Clock* clock_ = nullptr;
    SlaveProcessData data_;
    std::unique_ptr<SlaveCycle> cycle_;
    int64_t now_ = 0;
    int lossEvery_ = 0;
    int64_t exchanges_ = 0;
};

// The commands of the tests, with the speeds they mostly use.
AxisCommand moveTo(AxisJob job, int32_t position, uint32_t velocity = 512000, uint32_t acceleration = 5120000,
                   uint32_t deceleration = 5120000);
AxisCommand runAt(int32_t velocity, uint32_t acceleration = 5120000, uint32_t deceleration = 5120000);
AxisCommand home(uint16_t method, uint32_t switchSpeed = 256000, uint32_t zeroSpeed = 25600,
                 uint32_t acceleration = 5120000);
