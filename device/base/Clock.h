// Wall clock and sleep behind one small interface, so that tests run the store waits and
// time limits instantly.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a steady clock; only differences mean something.
    virtual int64_t nowMs() = 0;
    // Blocks the calling thread, handling no events.
    virtual void sleepMs(int64_t ms) = 0;
    // The same in microseconds, for cyclic work; a clock that keeps milliseconds only rounds
    // the sleep up.
    virtual int64_t nowUs() { return nowMs() * 1000; }
    virtual void sleepUs(int64_t us) { sleepMs((us + 999) / 1000); }
};

class SystemClock : public Clock {
public:
    int64_t nowMs() override;
    void sleepMs(int64_t ms) override;
    int64_t nowUs() override;
    void sleepUs(int64_t us) override;
};
