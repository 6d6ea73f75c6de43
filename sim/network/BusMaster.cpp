/*
 * Drives the AL states of the slaves on the one opened adapter and reports a master status. init
 * opens an adapter and brings its slaves to PRE-OPERATIONAL. startOpTask asks for OPERATIONAL and
 * runs the cyclic task only when every slave gets there, and stopOpTask ends it. Every call that
 * reaches slaves() needs opened_ to be set first, since slaves() dereferences it.
 */
#include "BusMaster.h"

#include "KdxApi.h"
#include "KdxResult.h"

#include <algorithm>

namespace {

// A cyclic LRW frame counts 2 for each slave that takes outputs and 1 for each that
// delivers inputs; every module here does both once OPERATIONAL.
constexpr uint32_t kCyclicWorkingCounterPerSlave = 3;

} // namespace

int16_t BusMaster::init(uint16_t adapter, uint32_t& slaveCount)
{
    // Opening another adapter simply switches; the slaves of the one left keep the states they
    // had.
    if (adapter >= network_.adapterCount()) return kKdxInvalidAdapter;
    opened_ = adapter;
    opTaskRunning_ = false;
    requestAll(kAlStatePreOp);
    slaveCount = static_cast<uint32_t>(slaves().size());
    return kKdxOk;
}

void BusMaster::close()
{
    opened_.reset();
    opTaskRunning_ = false;
}

int16_t BusMaster::slaveAt(uint32_t position, VirtualSlave*& slave) const
{
    if (!opened_) return kKdxAdapterNotOpen;
    if (position >= slaves().size()) return kKdxInvalidSlave;
    slave = slaves()[position].get();
    return kKdxOk;
}

int16_t BusMaster::state(MasterState& state) const
{
    if (!opened_) return kKdxAdapterNotOpen;
    const auto& segment = slaves();
    state = MasterState();
    // linkUp is 1 only when the segment has slaves.
    state.linkUp = segment.empty() ? 0 : 1;
    state.respondingSlaves = static_cast<uint32_t>(segment.size());
    uint32_t inOp = 0;
    for (const auto& slave : segment) {
        // 0 means no slave seen yet, so the first slave sets the value and each later one can only
        // lower it.
        state.alState = state.alState == 0 ? slave->alState() : std::min(state.alState, slave->alState());
        inOp += slave->alState() == kAlStateOp ? 1 : 0;
    }
    // Without the cyclic task the last frame was the broadcast read of the AL status.
    state.workingCounter = opTaskRunning_ ? inOp * kCyclicWorkingCounterPerSlave : state.respondingSlaves;
    return kKdxOk;
}

int16_t BusMaster::startOpTask(uint16_t adapter, uint32_t timeoutMs)
{
    if (const int16_t result = checkOpenedAdapter(adapter)) return result;
    if (slaves().empty()) return kKdxNoSlaveDetected;
    requestAll(kAlStateOp);
    const bool allOperational = std::all_of(slaves().begin(), slaves().end(),
                                            [](const auto& slave) { return slave->alState() == kAlStateOp; });
    if (!allOperational) {
        // Waits the full timeout on the clock, then gives up and leaves the slaves in whatever
        // states they reached.
        clock_.sleepMs(timeoutMs);
        opTaskRunning_ = false;
        return kKdxNotAllOperational;
    }
    opTaskRunning_ = true;
    return kKdxOk;
}

int16_t BusMaster::stopOpTask(uint16_t adapter)
{
    if (const int16_t result = checkOpenedAdapter(adapter)) return result;
    opTaskRunning_ = false;
    requestAll(kAlStatePreOp);
    return kKdxOk;
}

int16_t BusMaster::checkOpenedAdapter(uint16_t adapter) const
{
    if (!opened_) return kKdxAdapterNotOpen;
    // Callers test the result for non-zero, so kKdxOk must be 0.
    return adapter == *opened_ ? kKdxOk : kKdxInvalidAdapter;
}

void BusMaster::requestAll(uint32_t alState) const
{
    // Each slave receives the clock reading taken at its own request.
    for (const auto& slave : slaves()) slave->requestState(alState, clock_.nowMs());
}
