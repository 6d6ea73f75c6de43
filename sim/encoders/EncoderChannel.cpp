/*
 * Derives every channel value from running time. travelAt turns milliseconds into shaft counts,
 * and countAt subtracts the origin left by the last count set. advanceTo replays what lay between
 * the stored and the new running time: index pulses and input edges are latched first, then the
 * compare moves. runMs_ is stored last, because the steps before it use it as the start of the
 * interval.
 */
#include "EncoderChannel.h"

namespace {

int64_t floorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    // C++ division truncates toward zero, so the quotient is lowered when a remainder exists and
    // the signs differ: floorDiv(-7, 4) has quotient -1 and remainder -3, giving -2.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// ceilDiv(7, 4) is -floorDiv(-7, 4) = 2.
int64_t ceilDiv(int64_t value, int64_t divisor) { return -floorDiv(-value, divisor); }

// Keeps the low 32 bits as a two's-complement value, so a count of 2^31 reads as -2^31.
int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

} // namespace

EncoderChannel::EncoderChannel(uint16_t number, const EncoderSignal& signal, const CompareTable& table)
    : signal_(signal), compare_(number, table)
{
}

// Multiplying before dividing keeps fractions of a count per millisecond: 1500 counts/s at 2001 ms
// gives floor(3001.5) = 3001 counts.
int64_t EncoderChannel::travelAt(int64_t runMs) const { return floorDiv(signal_.countsPerSecond * runMs, 1000); }

void EncoderChannel::advanceTo(int64_t runMs)
{
    // Earlier times are ignored, so runMs_ only grows.
    if (runMs < runMs_) return;
    const int64_t from = travelAt(runMs_);
    const int64_t to = travelAt(runMs);
    latchIndexPulses(from, to);
    latchInputEdges(runMs_, runMs);
    compare_.moveTo(countAt(to));
    runMs_ = runMs;
}

void EncoderChannel::latchIndexPulses(int64_t fromTravel, int64_t toTravel)
{
    const int64_t every = signal_.indexEvery;
    if (!latchEnabled_ || every == 0 || fromTravel == toTravel) return;
    // Pulses sit at the multiples of every; the one the shaft started on was taken before.
    int64_t pulses = 0;
    int64_t last = 0;
    if (toTravel > fromTravel) {
        // Every 4000, moving from 3999 to 8000: 2 - 0 = 2 pulses, the last at 8000. From 4000 to
        // 4500 gives 1 - 1 = 0, so the pulse at the start is not counted again.
        pulses = floorDiv(toTravel, every) - floorDiv(fromTravel, every);
        last = floorDiv(toTravel, every) * every;
    } else {
        // Moving down from 8000 to 3999: ceil gives 2 - 1 = 1 pulse, the last at 4000; the pulse
        // at the starting point 8000 is excluded.
        pulses = ceilDiv(fromTravel, every) - ceilDiv(toTravel, every);
        last = ceilDiv(toTravel, every) * every;
    }
    if (pulses == 0) return;
    // Wraps modulo 256 in the 8-bit register.
    latchIndex_ = static_cast<uint8_t>(latchIndex_ + pulses);
    latched_ = countAt(last);
    latchValid_ = true;
}

void EncoderChannel::latchInputEdges(int64_t fromMs, int64_t toMs)
{
    const int64_t period = signal_.inputPeriodMs;
    const int64_t high = signal_.inputHighMs;
    if (period == 0) return;
    // The input rises at every whole period of running time and falls high ms later; only
    // the last edge of each kind within the step is still visible.
    const int64_t rise = floorDiv(toMs, period) * period;
    // rise >= period skips the rise at running time 0, and rise > fromMs keeps an edge taken in an
    // earlier step from being latched again. With a 3000 ms period, stepping from 2500 to 6500 ms
    // gives rise = 6000; the edge at 3000 is passed over for the later one.
    if (latchRising_ && rise >= period && rise > fromMs) {
        risingEdge_ = countAt(travelAt(rise));
        externalLatchValid_ = true;
    }
    // With period 3000 and high 1000, toMs 3500 gives floorDiv(2500, 3000) = 0, so fall = 1000.
    // That is below 4000, so no falling edge is taken yet.
    const int64_t fall = floorDiv(toMs - high, period) * period + high;
    if (latchFalling_ && fall >= period + high && fall > fromMs) {
        fallingEdge_ = countAt(travelAt(fall));
        externalLatchValid_ = true;
    }
}

int32_t EncoderChannel::count() const { return low32(countAt(travelAt(runMs_))); }
int32_t EncoderChannel::latchedCount() const { return low32(latched_); }
int32_t EncoderChannel::risingEdgeCount() const { return low32(risingEdge_); }
int32_t EncoderChannel::fallingEdgeCount() const { return low32(fallingEdge_); }

void EncoderChannel::setCount(int32_t value)
{
    // Moves the origin so that countAt gives value at the current travel: travel 5000 and value
    // 100 give origin 4900.
    countOrigin_ = travelAt(runMs_) - value;
    compare_.jumpTo(value);
}

void EncoderChannel::resetLatch()
{
    latchIndex_ = 0;
    latched_ = 0;
    latchValid_ = false;
}

void EncoderChannel::enableExternalLatch(bool rising, bool falling)
{
    // Arming an edge that was not armed before clears the valid flag; disarming, or keeping the
    // same edges, leaves it.
    if ((rising && !latchRising_) || (falling && !latchFalling_)) externalLatchValid_ = false;
    latchRising_ = rising;
    latchFalling_ = falling;
}

void EncoderChannel::startEquidistantCompare(bool negative, int32_t first, int32_t interval)
{
    // The compare starts from the current count, so a first position equal to it is reached at the
    // next advance.
    compare_.startEquidistant(countAt(travelAt(runMs_)), negative, first, interval);
}

void EncoderChannel::startArrayCompare() { compare_.startArray(countAt(travelAt(runMs_))); }
