// The virtual network's one clock. Everything in the network that takes time (SDO round
// trips, state changes, downloads, moving axes) reads and waits on it, so that tests can
// switch to virtual time, in which waiting costs nothing and time moves only when told.
#pragma once

#include "Clock.h"

class NetworkClock : public Clock {
public:
    int64_t nowMs() override;
    // Under virtual time this advances the clock and returns at once.
    void sleepMs(int64_t ms) override;

    // Switching either way keeps the reading continuous, so time never runs backwards.
    void useVirtualTime(bool on);
    // Moves virtual time on; without effect in real time, which moves by itself.
    void advance(int64_t ms);

private:
    SystemClock system_;
    bool virtual_ = false;
    int64_t virtualNow_ = 0;
    int64_t realOffset_ = 0; // added to the system clock after a spell of virtual time
};
