// When each cycle of the device operation task starts. The plan is a grid of whole cycles,
// so that small wake-up delays are made up and the task keeps its rate. A cycle that starts
// late by more than a tenth of a cycle moves the grid to where it started: one late wake-up
// then makes one long period instead of a long one and a short one after it, so the slaves,
// which run on the frames, see one disturbance, and no frame follows the last one early.
#pragma once

#include <cstdint>

class CycleSchedule {
public:
    CycleSchedule(int64_t firstStartUs, int64_t cycleUs) : planned_(firstStartUs), cycleUs_(cycleUs) {}

    // A cycle starts now; when the next one is to start.
    int64_t started(int64_t nowUs)
    {
        if (nowUs - planned_ > cycleUs_ / kLateFraction) planned_ = nowUs;
        planned_ += cycleUs_;
        return planned_;
    }

private:
    static constexpr int64_t kLateFraction = 10;
    int64_t planned_; // the start of the cycle to come
    const int64_t cycleUs_;
};
