// One encoder channel of a virtual module: its count, the index latch, the external latch
// and the position compare. Everything follows from the module's running time (the time it
// spent in OPERATIONAL) and is brought up to date lazily, whenever the channel is used.
#pragma once

#include "CompareTable.h"
#include "EncoderSignal.h"
#include "PositionCompare.h"

#include <cstdint>
#include <optional>

class EncoderChannel {
public:
    EncoderChannel(uint16_t number, const EncoderSignal& signal, const CompareTable& table);

    // Moves the channel on to this running time; index pulses, input edges and compare
    // positions passed on the way take effect in order. Earlier times change nothing.
    void advanceTo(int64_t runMs);

    // The module's registers are 32 bits wide: counts beyond them keep their low bits.
    int32_t count() const;
    // Index pulses latched since the last latch reset, modulo 256.
    int8_t latchIndex() const { return static_cast<int8_t>(latchIndex_); }
    int32_t latchedCount() const;
    // The count at the latch input's last rising and last falling edge.
    int32_t risingEdgeCount() const;
    int32_t fallingEdgeCount() const;
    std::optional<int32_t> nextComparePosition() const { return compare_.next(); }
    const PositionCompare& compare() const { return compare_; }

    // Whether an index pulse was latched since the last latch reset.
    bool latchValid() const { return latchValid_; }
    // Whether an armed input edge was latched since the external latch was last armed.
    bool externalLatchValid() const { return externalLatchValid_; }

    // The count becomes 0 where the shaft stands; latches and compare keep their values.
    void resetCount() { setCount(0); }
    // The count becomes value where the shaft stands; the compare sees no movement.
    void setCount(int32_t value);
    // Latch index and latched count become 0.
    void resetLatch();
    // The index latch is armed from power-up; the external latch waits to be enabled.
    void enableLatch(bool on) { latchEnabled_ = on; }
    void enableExternalLatch(bool on) { enableExternalLatch(on, on); }
    // Arms the external latch for the input's rising and falling edges each on its own.
    void enableExternalLatch(bool rising, bool falling);
    void startEquidistantCompare(bool negative, int32_t first, int32_t interval);
    void startArrayCompare();

private:
    // The shaft's position in counts after this much running time.
    int64_t travelAt(int64_t runMs) const;
    int64_t countAt(int64_t travel) const { return travel - countOrigin_; }
    void latchIndexPulses(int64_t fromTravel, int64_t toTravel);
    void latchInputEdges(int64_t fromMs, int64_t toMs);

    EncoderSignal signal_;
    PositionCompare compare_;
    int64_t runMs_ = 0;
    int64_t countOrigin_ = 0; // the shaft's position at the last count reset
    bool latchEnabled_ = true;
    bool latchValid_ = false;
    uint8_t latchIndex_ = 0;
    int64_t latched_ = 0;
    bool latchRising_ = false;
    bool latchFalling_ = false;
    bool externalLatchValid_ = false;
    int64_t risingEdge_ = 0;
    int64_t fallingEdge_ = 0;
};
