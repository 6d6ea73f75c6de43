/*
 * Implements the clock on std::chrono's steady_clock, whose epoch is arbitrary, and on
 * std::this_thread sleeps; a zero or negative duration returns at once.
 */
#include "Clock.h"

#include <chrono>
#include <thread>

int64_t SystemClock::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int64_t ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t SystemClock::nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepUs(int64_t us)
{
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}
