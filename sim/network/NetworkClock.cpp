/*
 * Runs either on system time plus an offset or on a counter moved by hand; useVirtualTime carries
 * the current reading across each switch.
 */
#include "NetworkClock.h"

int64_t NetworkClock::nowMs() { return virtual_ ? virtualNow_ : system_.nowMs() + realOffset_; }

void NetworkClock::sleepMs(int64_t ms)
{
    if (ms <= 0) return;
    if (virtual_) virtualNow_ += ms;
    else system_.sleepMs(ms);
}

void NetworkClock::useVirtualTime(bool on)
{
    if (on == virtual_) return;
    if (on) virtualNow_ = nowMs();
    else realOffset_ = virtualNow_ - system_.nowMs();
    virtual_ = on;
}

void NetworkClock::advance(int64_t ms)
{
    if (virtual_ && ms > 0) virtualNow_ += ms;
}
