// What the master does with a module's process data in every cycle: the axes or encoder
// channels of its model. The device operation task owns one per module, calls it after each
// exchange, and lets the KDX_MC_ functions reach it under the same lock.
#pragma once

#include "SlaveProcessData.h"

#include <cstdint>
#include <functional>
#include <memory>

class SlaveCycle {
public:
    virtual ~SlaveCycle() = default;
    // On the cyclic thread after every exchange, with the image's lock held. inputsValid is
    // false when the module missed the exchange (its working counter), so the inputs are the
    // ones of an earlier cycle. What it writes into the outputs goes out with the next one.
    virtual void onCycle(SlaveProcessData& data, bool inputsValid) = 0;
};

// The axes or encoder channels of a module by its product code; nullptr when the master has
// nothing to do with its process data (its image is exchanged all the same).
std::unique_ptr<SlaveCycle> makeSlaveCycle(uint32_t productCode);

// How the KDX_MC_ functions reach a module's cycle while the device operation task runs.
class ProcessDataAccess {
public:
    virtual ~ProcessDataAccess() = default;
    // Runs work with the module's cycle and data under the image's lock; false when the
    // module at that position has neither in the running task.
    virtual bool withSlave(uint32_t position, const std::function<void(SlaveCycle&, SlaveProcessData&)>& work) = 0;
};
