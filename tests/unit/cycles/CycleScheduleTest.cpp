// When the device operation task starts its cycles: small wake-up delays are made up on the
// grid, a late wake-up moves the grid instead of following with a short period.
#include "CycleSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kCycleUs = 1000;

struct ScheduleCase {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> startsAndNext; // a cycle's start, the next one's
};

const ScheduleCase kScheduleCases[] = {
    {"OnTime", {{0, 1000}, {1000, 2000}, {2000, 3000}}},
    {"SmallDelayIsMadeUp", {{0, 1000}, {1060, 2000}, {2000, 3000}}},
    {"TenthOfACycleIsStillMadeUp", {{0, 1000}, {1100, 2000}}},
    {"LateWakeUpMovesTheGrid", {{0, 1000}, {1400, 2400}, {2400, 3400}}},
    {"StallOfSeveralCyclesStartsAfresh", {{0, 1000}, {6500, 7500}, {7510, 8500}}},
    {"EarlyWakeUpKeepsTheGrid", {{0, 1000}, {990, 2000}}},
};

class CycleScheduleCase : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(CycleScheduleCase, NextStart)
{
    CycleSchedule schedule(0, kCycleUs);
    for (const auto& [start, next] : GetParam().startsAndNext)
        EXPECT_EQ(schedule.started(start), next) << "the cycle started at " << start << " us";
}

INSTANTIATE_TEST_SUITE_P(, CycleScheduleCase, ::testing::ValuesIn(kScheduleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
