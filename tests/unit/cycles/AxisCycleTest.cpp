// The master's PLCopen axes driving the motion modules through their process data: moves on
// their targets, velocity and stop, homing, the limit switches, the position counter and the
// refusals of each state. The drives and the steppers take the same cases, each on an axis
// past the first so that the objects' offsets count.
#include "KdxResult.h"
#include "ModuleOnCycle.h"
#include "StepperAxis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// One parameter of the suite: the name appended to each test's name, the product code passed to
// defaultSlave, and the index of the axis that the test drives.
struct AxisCase {
    const char* name;
    uint32_t productCode;
    uint16_t axis;
};

// Each entry becomes its own instantiation of every TEST_P below, named by caseName.
const AxisCase kAxisCases[] = {
    {"Cia402Drive", 0x00314550, 1},
    {"OtherCia402Drive", 0x31480044, 3},
    {"Stepper", 0x00314053, 2},
    {"SingleStepper", 0x00311053, 0},
};

class AxisOnCycle : public ::testing::TestWithParam<AxisCase> {
protected:
    // The module with the switches of the tested axis placed as given.
    std::unique_ptr<ModuleOnCycle> module(AxisSettings settings = AxisSettings())
    {
        // Only the tested axis gets the given settings; every other axis keeps what defaultSlave
        // gave it.
        SlaveDescription description = defaultSlave(GetParam().productCode);
        description.axes.at(GetParam().axis) = settings;
        return std::make_unique<ModuleOnCycle>(description);
    }
    uint16_t axis() const { return GetParam().axis; }

    void switchOn(ModuleOnCycle& module)
    {
        // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
        // with the axis in whatever state it reached.
        ASSERT_EQ(module.axis(axis()).switchOn(true), kKdxOk);
        ASSERT_EQ(module.axis(axis()).state(), MC_AS_STANDSTILL);
    }
    // The state and position reached when the job has ended.
    void expectStandingAt(ModuleOnCycle& module, int32_t position, int64_t limitMs = 5000)
    {
        // On a timeout the message shows the state as a number and the position reached, so a
        // stuck job shows where it stopped.
        ASSERT_TRUE(module.runUntilState(axis(), MC_AS_STANDSTILL, limitMs))
            << "state " << int{module.axis(axis()).state()} << " at " << module.axis(axis()).position();
        EXPECT_EQ(module.axis(axis()).position(), position);
        EXPECT_EQ(module.axis(axis()).velocity(), 0);
        // Checks the simulated module's own axis as well, so a position that only the master
        // believes in fails here.
        EXPECT_EQ(module.slave().axes().at(axis()).actualPosition(), position) << "the module's own axis";
    }
};

std::string caseName(const ::testing::TestParamInfo<AxisCase>& info) { return info.param.name; }

TEST_P(AxisOnCycle, MovesEndOnTheirTargets)
{
    auto drive = module();
    switchOn(*drive);
    // An absolute target of 51200 from 0: after 20 ms the axis must be moving with its busy bit
    // set, then end exactly on 51200.
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 51200)), kKdxOk);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_DISCRETEMOTION);
    drive->run(20);
    EXPECT_GT(drive->axis(axis()).position(), 0) << "moving";
    EXPECT_EQ(drive->axis(axis()).inputs() >> AxisInputBit::kBusy & 1, 1);
    expectStandingAt(*drive, 51200);
    // A relative move counts from the position reached, so -1000 from 51200 ends at 50200.
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, -1000)), kKdxOk);
    expectStandingAt(*drive, 50200);
    // A zero-length move must end within 20 ms and leave only the ready bit among the inputs.
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, 0)), kKdxOk);
    expectStandingAt(*drive, 50200, 20);
    EXPECT_EQ(drive->axis(axis()).inputs(), 1u << AxisInputBit::kReady);
}

TEST_P(AxisOnCycle, ANewMoveTakesOverTheOneInProgress)
{
    auto drive = module();
    switchOn(*drive);
    // The first target is far enough that the move is still running after 50 ms, so the second
    // target takes over mid-move and the axis must end on -3000.
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 500000)), kKdxOk);
    drive->run(50);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, -3000)), kKdxOk);
    expectStandingAt(*drive, -3000);

    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 400000)), kKdxOk);
    drive->run(50);
    // A stop mid-move leaves the axis short of 400000. The relative move that follows counts from
    // where it stopped, not from the abandoned target.
    ASSERT_EQ(drive->axis(axis()).stop(), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 500));
    const int32_t stopped = drive->axis(axis()).position();
    EXPECT_LT(stopped, 400000);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, 1000)), kKdxOk) << "a stopped move stays stopped";
    expectStandingAt(*drive, stopped + 1000);
}

TEST_P(AxisOnCycle, JogAndMovesTakeOverEachOther)
{
    auto drive = module();
    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), runAt(256000)), kKdxOk);
    drive->run(100);
    // An absolute move takes over a running jog, and the state changes as soon as start returns.
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, -10000)), kKdxOk);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_DISCRETEMOTION);
    expectStandingAt(*drive, -10000);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, 300000)), kKdxOk);
    drive->run(100);
    // A jog takes over a move in progress and must reach exactly -51200. It is then reversed to
    // 102400 with no stop in between.
    ASSERT_EQ(drive->start(axis(), runAt(-51200)), kKdxOk);
    ASSERT_TRUE(drive->runUntil([&] { return drive->axis(axis()).velocity() == -51200; }, 500));
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_CONTINUOUSMOTION);
    ASSERT_EQ(drive->start(axis(), runAt(102400)), kKdxOk) << "reversed";
    ASSERT_TRUE(drive->runUntil([&] { return drive->axis(axis()).velocity() == 102400; }, 500));
}

TEST_P(AxisOnCycle, StoppedHomingAndSwitchingOnAgainLeaveTheAxisReady)
{
    auto drive = module();
    switchOn(*drive);
    // The homing is stopped after 100 ms. The position below 0 afterwards shows it had moved in
    // the negative direction.
    ASSERT_EQ(drive->start(axis(), home(17, 51200, 5120)), kKdxOk);
    drive->run(100);
    ASSERT_EQ(drive->axis(axis()).stop(), kKdxOk);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_STOPPING);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 500));
    EXPECT_LT(drive->axis(axis()).position(), 0) << "homing moved and was aborted";
    // Switching off and on again after the aborted homing must leave method 35 usable with all
    // speeds 0, and a later move must still reach its target.
    ASSERT_EQ(drive->axis(axis()).switchOn(false), kKdxOk);
    drive->run(10);
    ASSERT_EQ(drive->axis(axis()).switchOn(true), kKdxOk);
    ASSERT_EQ(drive->start(axis(), home(35, 0, 0, 0)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 100));
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 4000)), kKdxOk);
    expectStandingAt(*drive, 4000);
}

TEST_P(AxisOnCycle, MovesGoOnThroughLostExchanges)
{
    auto drive = module();
    // Lost exchanges are set up before switching on. The moves must still end exactly on their
    // targets.
    drive->loseEvery(7);
    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 100000)), kKdxOk);
    expectStandingAt(*drive, 100000);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, 2500)), kKdxOk);
    expectStandingAt(*drive, 102500);
}

TEST_P(AxisOnCycle, JogRunsUntilStopped)
{
    auto drive = module();
    switchOn(*drive);
    // Both directions go through the same checks: reach the set velocity within 200 ms, hold it
    // for 300 ms without the job ending, then stop.
    for (int32_t velocity : {51200, -25600}) {
        ASSERT_EQ(drive->start(axis(), runAt(velocity)), kKdxOk);
        EXPECT_EQ(drive->axis(axis()).state(), MC_AS_CONTINUOUSMOTION);
        ASSERT_TRUE(drive->runUntil([&] { return drive->axis(axis()).velocity() == velocity; }, 200))
            << "runs at " << drive->axis(axis()).velocity();
        drive->run(300);
        EXPECT_EQ(drive->axis(axis()).state(), MC_AS_CONTINUOUSMOTION) << "a jog does not end by itself";
        EXPECT_EQ(drive->axis(axis()).velocity(), velocity);
        ASSERT_EQ(drive->axis(axis()).stop(), kKdxOk);
        EXPECT_EQ(drive->axis(axis()).state(), MC_AS_STOPPING);
        // The position is sampled when the stop is issued, so the difference afterwards is the
        // braking distance.
        const int32_t stopped = drive->axis(axis()).position();
        ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 200));
        EXPECT_EQ(drive->axis(axis()).velocity(), 0);
        // At 5,120,000 steps/s² the distance is v²/2a: 51200²/(2·5120000) = 256 steps, and 64
        // steps for 25600. Both are well under the bound of 1000.
        EXPECT_LT(std::abs(drive->axis(axis()).position() - stopped), 1000) << "braked at 5,120,000 steps/s²";
        drive->run(50);
        // After 50 more ms the module's own position must still equal the master's, so nothing is
        // creeping on.
        EXPECT_EQ(drive->slave().axes().at(axis()).actualPosition(), drive->axis(axis()).position()) << "stands still";
    }
}

TEST_P(AxisOnCycle, HomingOnTheNegativeLimitSetsTheZero)
{
    AxisSettings settings;
    // The negative limit is placed at -20000 for homing method 17, which must end with the
    // position counted as 0.
    settings.negativeLimit = -20000;
    auto drive = module(settings);
    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), home(17)), kKdxOk);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_HOMING);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 10000));
    EXPECT_EQ(drive->axis(axis()).position(), 0);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 1000)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 1000));
    EXPECT_EQ(drive->axis(axis()).position(), 1000);
    // A move to 1000 after homing must leave the negative limit bit cleared.
    EXPECT_FALSE(drive->axis(axis()).inputs() & 1u << AxisInputBit::kNegativeLimit) << "off the switch";
}

TEST_P(AxisOnCycle, HomingHereAndCounterResetMoveTheZeroOnly)
{
    auto drive = module();
    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 7000)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 1000));
    // The counter reset must bring the reading from 7000 to 0 within 50 ms. The absolute -2000
    // that follows then counts from the new zero.
    ASSERT_EQ(drive->axis(axis()).resetCounter(true), kKdxOk);
    ASSERT_TRUE(drive->runUntil([&] { return drive->axis(axis()).position() == 0; }, 50));
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, -2000)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 1000));
    EXPECT_EQ(drive->axis(axis()).position(), -2000);
    // Method 37 with all speeds 0 makes the current -2000 the new 0 without moving, so a relative
    // 300 ends at 300.
    ASSERT_EQ(drive->start(axis(), home(37, 0, 0, 0)), kKdxOk) << "no speeds needed";
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 100));
    EXPECT_EQ(drive->axis(axis()).position(), 0);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, 300)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 1000));
    EXPECT_EQ(drive->axis(axis()).position(), 300);
}

TEST_P(AxisOnCycle, ALimitSwitchStopsInErrorStopUntilReset)
{
    AxisSettings settings;
    // A positive limit at 10000 lies in the path of the fast jog below, which must run onto it and
    // end in ERRORSTOP.
    settings.positiveLimit = 10000;
    auto drive = module(settings);
    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), runAt(256000)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_ERRORSTOP, 1000));
    PlcAxis& onLimit = drive->axis(axis());
    // Only the limit and error bits are set; ready is clear while in error stop.
    EXPECT_EQ(onLimit.inputs(), 1u << AxisInputBit::kPositiveLimit | 1u << AxisInputBit::kError);
    // In error stop every command except resetError is refused with kKdxAxisError. After 100 ms
    // the axis is still in error stop at velocity 0.
    EXPECT_EQ(drive->start(axis(), moveTo(AxisJob::Absolute, 0)), kKdxAxisError);
    EXPECT_EQ(onLimit.switchOn(true), kKdxAxisError);
    EXPECT_EQ(onLimit.stop(), kKdxAxisError);
    EXPECT_EQ(onLimit.resetCounter(true), kKdxAxisError);
    drive->run(100);
    EXPECT_EQ(onLimit.state(), MC_AS_ERRORSTOP) << "stays until reset";
    EXPECT_EQ(onLimit.velocity(), 0);

    // resetError changes the state as soon as it returns. The move issued right after must wait
    // for the reset to reach the module and still be in discrete motion after 50 ms.
    ASSERT_EQ(onLimit.resetError(), kKdxOk);
    EXPECT_EQ(onLimit.state(), MC_AS_STANDSTILL);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, -5000)), kKdxOk) << "away from the switch at once";
    drive->run(50);
    EXPECT_EQ(onLimit.state(), MC_AS_DISCRETEMOTION) << "the reset took and the move waited for it";
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_STANDSTILL, 1000));
    // The axis stopped at or past 10000. A bound of 6000 after the -5000 move allows up to 1000
    // steps of overrun onto the switch.
    EXPECT_LT(onLimit.position(), 10000 - 4000);
    EXPECT_FALSE(onLimit.inputs() & 1u << AxisInputBit::kPositiveLimit);
    ASSERT_EQ(drive->start(axis(), moveTo(AxisJob::Relative, 20000)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_ERRORSTOP, 1000)) << "onto it again";
}

TEST_P(AxisOnCycle, ANewTaskFindsTheAxisSwitchedOffOrStillInError)
{
    AxisSettings settings;
    settings.positiveLimit = 10000;
    auto drive = module(settings);
    switchOn(*drive);
    // A new task started mid-jog must leave the axis disabled within 5 ms and frozen where it
    // halted.
    ASSERT_EQ(drive->start(axis(), runAt(-51200)), kKdxOk);
    drive->run(100);
    drive->startTask();
    drive->run(5);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_DISABLED);
    const int32_t halted = drive->axis(axis()).position();
    drive->run(50);
    EXPECT_EQ(drive->axis(axis()).position(), halted);

    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), runAt(256000)), kKdxOk);
    ASSERT_TRUE(drive->runUntilState(axis(), MC_AS_ERRORSTOP, 1000));
    // A new task keeps an axis that is in error stop in ERRORSTOP. After resetError the axis goes
    // to DISABLED, not STANDSTILL, because the new task has switched it off.
    drive->startTask();
    drive->run(5);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_ERRORSTOP);
    ASSERT_EQ(drive->axis(axis()).resetError(), kKdxOk);
    drive->run(50);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_DISABLED) << "switched off by the new task";
}

TEST_P(AxisOnCycle, SwitchingOffHaltsAtOnce)
{
    auto drive = module();
    switchOn(*drive);
    ASSERT_EQ(drive->start(axis(), runAt(512000)), kKdxOk);
    drive->run(200);
    // Switching off changes the state to DISABLED before any cycle runs. Within 5 ms the position
    // freezes, the inputs read 0, and a new jog is refused as not ready.
    ASSERT_EQ(drive->axis(axis()).switchOn(false), kKdxOk);
    EXPECT_EQ(drive->axis(axis()).state(), MC_AS_DISABLED);
    drive->run(5);
    const int32_t halted = drive->axis(axis()).position();
    drive->run(100);
    EXPECT_EQ(drive->axis(axis()).position(), halted);
    EXPECT_EQ(drive->axis(axis()).inputs(), 0);
    EXPECT_EQ(drive->start(axis(), runAt(512000)), kKdxAxisNotReady);
}

TEST(StepperAcceleration, GoesInUnitsOf100StepsRoundedUpWithinSixteenBits)
{
    // Each pair is steps/s² and expected units: divide by 100, round up, saturate at 0xFFFF. So
    // 101 gives 2, 6553500 is exactly 65535, and anything larger stays at 65535.
    const struct {
        uint32_t stepsPerSquareSecond;
        uint16_t units;
    } cases[] = {{1, 1}, {100, 1}, {101, 2}, {512000, 5120}, {6553500, 0xFFFF}, {1000000000, 0xFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(StepperAxis::accelerationUnits(c.stepsPerSquareSecond), c.units) << c.stepsPerSquareSecond;
}

// Tests are named Models/AxisOnCycle.<test>/<AxisCase name>, with the name coming from caseName.
INSTANTIATE_TEST_SUITE_P(Models, AxisOnCycle, ::testing::ValuesIn(kAxisCases), caseName);

} // namespace
