// What each state of the master's PLCopen axis answers to each command, and the values it
// refuses, as the in-process network answers them.
#include "KdxResult.h"
#include "ModuleOnCycle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Product codes passed to defaultSlave. Every check in this file uses axis 1 of the module.
constexpr uint32_t kDrive = 0x00314550, kStepper = 0x00314053;
constexpr uint16_t kAxis = 1;

// The order must match kCommandNames, which the trace below indexes by the enum value.
enum Command { ServoOn, ServoOff, MoveAbs, MoveRel, MoveVel, Home, Stop, ResetError, ResetCounter };

const char* const kCommandNames[] = {"servo on", "servo off", "move abs",    "move rel",     "move vel",
                                     "home",     "stop",      "reset error", "reset counter"};

// Brings axis 1 of a fresh drive module into the state.
std::unique_ptr<ModuleOnCycle> moduleIn(AxisStateCode state)
{
    SlaveDescription description = defaultSlave(kDrive);
    description.axes.at(kAxis).positiveLimit = 2000;
    auto module = std::make_unique<ModuleOnCycle>(description);
    PlcAxis& axis = module->axis(kAxis);
    // Only DISABLED skips switching on; every other state is reached from STANDSTILL.
    if (state != MC_AS_DISABLED) axis.switchOn(true);
    // Each setup must still be in its state after the final 20 ms run, which the EXPECT_EQ below
    // checks.
    switch (state) {
    case MC_AS_DISCRETEMOTION: module->start(kAxis, moveTo(AxisJob::Absolute, -500000, 5120)); break;
    case MC_AS_CONTINUOUSMOTION: module->start(kAxis, runAt(-5120)); break;
    case MC_AS_HOMING: module->start(kAxis, home(17, 5120, 512)); break;
    case MC_AS_STOPPING:
        module->start(kAxis, runAt(-51200, 5120000, 5120));
        module->run(50);
        axis.stop();
        break;
    case MC_AS_ERRORSTOP:
        module->start(kAxis, runAt(512000));
        // The result is not checked here; a missed state is caught by the EXPECT_EQ after the run.
        module->runUntilState(kAxis, MC_AS_ERRORSTOP, 1000);
        break;
    default: break;
    }
    module->run(20);
    // A setup that misses its state is reported, but the module is still returned, so the row's
    // own checks run and fail under its trace.
    EXPECT_EQ(axis.state(), state) << "the axis did not get into the state";
    return module;
}

int16_t give(ModuleOnCycle& module, Command command)
{
    PlcAxis& axis = module.axis(kAxis);
    switch (command) {
    case Command::ServoOn: return axis.switchOn(true);
    case Command::ServoOff: return axis.switchOn(false);
    case Command::MoveAbs: return module.start(kAxis, moveTo(AxisJob::Absolute, 1000));
    case Command::MoveRel: return module.start(kAxis, moveTo(AxisJob::Relative, 1000));
    case Command::MoveVel: return module.start(kAxis, runAt(5120));
    case Command::Home: return module.start(kAxis, home(17));
    case Command::Stop: return axis.stop();
    case Command::ResetError: return axis.resetError();
    case Command::ResetCounter: return axis.resetCounter(true);
    }
    // Reached only for a value outside Command.
    return 1;
}

// One table row: the state before, the command, the expected return value, and the state read
// right after the call, with no cycle run in between.
struct Answer {
    AxisStateCode state;
    Command command;
    int16_t result;
    AxisStateCode after;
};

TEST(AxisRefusals, EachStateAnswersEachCommand)
{
    // One-letter aliases keep the table below in aligned columns.
    constexpr auto D = MC_AS_DISABLED, S = MC_AS_STANDSTILL, E = MC_AS_ERRORSTOP, P = MC_AS_STOPPING, H = MC_AS_HOMING,
                   M = MC_AS_DISCRETEMOTION, C = MC_AS_CONTINUOUSMOTION;
    // A command that is accepted changes the state at once. Motion commands in DISCRETEMOTION or
    // CONTINUOUSMOTION switch between the two, and ServoOff in ERRORSTOP returns kKdxOk but leaves
    // the state unchanged.
    const Answer answers[] = {
        {D, ServoOn, kKdxOk, S},
        {D, ServoOff, kKdxOk, D},
        {D, MoveAbs, kKdxAxisNotReady, D},
        {D, MoveVel, kKdxAxisNotReady, D},
        {D, Home, kKdxAxisNotReady, D},
        {D, Stop, kKdxOk, D},
        {D, ResetError, kKdxOk, D},
        {D, ResetCounter, kKdxOk, D},

        {S, ServoOn, kKdxOk, S},
        {S, ServoOff, kKdxOk, D},
        {S, MoveRel, kKdxOk, M},
        {S, MoveVel, kKdxOk, C},
        {S, Home, kKdxOk, H},
        {S, Stop, kKdxOk, S},
        {S, ResetError, kKdxOk, S},
        {S, ResetCounter, kKdxOk, S},

        {M, ServoOn, kKdxOk, M},
        {M, ServoOff, kKdxOk, D},
        {M, MoveAbs, kKdxOk, M},
        {M, MoveVel, kKdxOk, C},
        {M, Home, kKdxAxisBusy, M},
        {M, Stop, kKdxOk, P},
        {M, ResetError, kKdxOk, M},
        {M, ResetCounter, kKdxInvalidAxisState, M},

        {C, MoveAbs, kKdxOk, M},
        {C, MoveVel, kKdxOk, C},
        {C, Home, kKdxAxisBusy, C},
        {C, Stop, kKdxOk, P},
        {C, ServoOff, kKdxOk, D},
        {C, ResetCounter, kKdxInvalidAxisState, C},

        {H, ServoOn, kKdxOk, H},
        {H, MoveAbs, kKdxAxisBusy, H},
        {H, Home, kKdxAxisBusy, H},
        {H, Stop, kKdxOk, P},
        {H, ServoOff, kKdxOk, D},
        {H, ResetCounter, kKdxInvalidAxisState, H},

        {P, MoveRel, kKdxAxisBusy, P},
        {P, Home, kKdxAxisBusy, P},
        {P, Stop, kKdxOk, P},
        {P, ServoOff, kKdxOk, D},
        {P, ResetCounter, kKdxInvalidAxisState, P},

        {E, ServoOn, kKdxAxisError, E},
        {E, ServoOff, kKdxOk, E},
        {E, MoveAbs, kKdxAxisError, E},
        {E, MoveVel, kKdxAxisError, E},
        {E, Home, kKdxAxisError, E},
        {E, Stop, kKdxAxisError, E},
        {E, ResetCounter, kKdxAxisError, E},
        {E, ResetError, kKdxOk, S},
    };
    for (const Answer& answer : answers) {
        // Each row gets a fresh module, so one row's command cannot affect another row.
        auto module = moduleIn(answer.state);
        // The state is printed as its number.
        SCOPED_TRACE(std::string(kCommandNames[static_cast<int>(answer.command)]) + " in state " +
                     std::to_string(answer.state));
        EXPECT_EQ(give(*module, answer.command), answer.result);
        EXPECT_EQ(module->axis(kAxis).state(), answer.after);
    }
}

struct ValueCase {
    const char* what;
    uint32_t productCode;
    AxisCommand command;
    int16_t result;
};

TEST(AxisRefusals, ValuesOutsideTheLimitsAreRefusedAfterTheState)
{
    // The velocity bound is inclusive at 10,000,000, and 4294967295u is -1 as unsigned, which is
    // refused. For home(3, 0, 0) the unsupported method is reported rather than the zero speeds,
    // so the method is checked first.
    const ValueCase cases[] = {
        {"velocity 0", kDrive, moveTo(AxisJob::Absolute, 100, 0), kKdxInvalidParameter},
        {"velocity 10,000,000", kDrive, moveTo(AxisJob::Relative, 100, 10'000'000), kKdxOk},
        {"velocity above 10,000,000", kDrive, moveTo(AxisJob::Relative, 100, 10'000'001), kKdxInvalidParameter},
        {"velocity -1 unsigned", kStepper, moveTo(AxisJob::Absolute, 100, 4294967295u), kKdxInvalidParameter},
        {"acceleration 0", kStepper, moveTo(AxisJob::Absolute, 100, 5120, 0), kKdxInvalidParameter},
        {"deceleration above 10^9", kDrive, moveTo(AxisJob::Absolute, 100, 5120, 5120, 1'000'000'001),
         kKdxInvalidParameter},
        {"jog velocity 0", kStepper, runAt(0), kKdxInvalidParameter},
        {"jog velocity's size", kDrive, runAt(-10'000'001), kKdxInvalidParameter},
        {"jog downward", kStepper, runAt(-10'000'000), kKdxOk},
        {"zero speed 0", kDrive, home(17, 5120, 0), kKdxInvalidParameter},
        {"home switch on a stepper", kStepper, home(19), kKdxHomeMethodNotSupported},
        {"home switch on a drive", kDrive, home(19), kKdxOk},
        {"method before speeds", kStepper, home(3, 0, 0), kKdxHomeMethodNotSupported},
        {"unknown method", kDrive, home(36), kKdxHomeMethodNotSupported},
        {"here without speeds", kStepper, home(35, 0, 0, 0), kKdxOk},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleOnCycle module(defaultSlave(c.productCode));
        // A disabled axis refuses with kKdxAxisNotReady whatever the values, so the state is
        // checked before the values.
        EXPECT_EQ(module.start(kAxis, c.command), kKdxAxisNotReady) << "the state first";
        module.axis(kAxis).switchOn(true);
        EXPECT_EQ(module.start(kAxis, c.command), c.result);
    }
}

TEST(AxisRefusals, DriveHomesOnItsHomeSwitch)
{
    ModuleOnCycle module(defaultSlave(kDrive));
    PlcAxis& axis = module.axis(kAxis);
    axis.switchOn(true);
    // Homing method 19 on the drive must end at position 0 and count exactly one completed homing
    // on the module.
    ASSERT_EQ(module.start(kAxis, home(19)), kKdxOk);
    ASSERT_TRUE(module.runUntilState(kAxis, MC_AS_STANDSTILL, 10000));
    EXPECT_EQ(axis.position(), 0);
    EXPECT_EQ(module.slave().axes().at(kAxis).completedHomings(), 1u);
    ASSERT_EQ(module.start(kAxis, moveTo(AxisJob::Relative, -1000)), kKdxOk);
    ASSERT_TRUE(module.runUntilState(kAxis, MC_AS_STANDSTILL, 1000));
    // After moving 1000 below the new zero, the home switch bit is set together with ready.
    EXPECT_EQ(axis.inputs(), 1u << AxisInputBit::kHomeSwitch | 1u << AxisInputBit::kReady);
}

TEST(AxisRefusals, DriveHomingOntoAnotherSwitchEndsInErrorStop)
{
    SlaveDescription description = defaultSlave(kDrive);
    // With a negative limit at -5000, the homing search ends in ERRORSTOP with the limit and error
    // bits set. After resetError, an absolute move back to 0 is still accepted.
    description.axes.at(kAxis).negativeLimit = -5000;
    ModuleOnCycle module(description);
    PlcAxis& axis = module.axis(kAxis);
    axis.switchOn(true);
    ASSERT_EQ(module.start(kAxis, home(19)), kKdxOk) << "searches the home switch below the limit";
    ASSERT_TRUE(module.runUntilState(kAxis, MC_AS_ERRORSTOP, 5000));
    EXPECT_EQ(axis.inputs(), 1u << AxisInputBit::kNegativeLimit | 1u << AxisInputBit::kError);
    ASSERT_EQ(axis.resetError(), kKdxOk);
    ASSERT_EQ(module.start(kAxis, moveTo(AxisJob::Absolute, 0)), kKdxOk);
    ASSERT_TRUE(module.runUntilState(kAxis, MC_AS_STANDSTILL, 1000));
    EXPECT_EQ(axis.position(), 0);
}

} // namespace
