// One virtual axis on its own, driven by hand-advanced time: profiles, jog and stop, limit
// switches, homing and the commands that each state refuses.
#include "KdxResult.h"
#include "StSlaveIdentify.h"
#include "VirtualAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

// The axis and its time are public, so that the tables below can drive them.
class AxisModel : public ::testing::Test {
public:
    // Defaults to the default AxisSettings and the QX-3145 model, which offers the full set of
    // homing methods.
    explicit AxisModel(AxisSettings settings = AxisSettings(), uint32_t product = kProductQX3145)
        : axis(settings, product)
    {
    }

    void run(int64_t ms)
    {
        // advanceTo is given the absolute time reached, so every caller moves now forward before
        // calling it, as toErrorStop does.
        now += ms;
        axis.advanceTo(now);
    }

    // Runs millisecond by millisecond while the axis is busy, watching every step; returns
    // the milliseconds it took (the limit when it never settled).
    int64_t runWhileBusy(int64_t limitMs = 120000, const std::function<void()>& watch = nullptr)
    {
        int64_t elapsed = 0;
        // The watch runs after each 1 ms step, so it sees every intermediate state, including the
        // one in which Busy clears.
        while ((axis.inputs() & AxisInput::kBusy) && elapsed < limitMs) {
            run(1);
            ++elapsed;
            if (watch) watch();
        }
        return elapsed;
    }

    // ASSERT_EQ inside this void helper ends only the helper; the calling test carries on after a
    // failed ServoOn.
    void powerUp() { ASSERT_EQ(axis.servoOn(true), kKdxOk); }

    // Where the negative limit switch comes on, seen from the position counter: creeps
    // down until the axis runs into it.
    int32_t negativeLimitOnCounter()
    {
        // Creeping at 1000 steps/s moves one step per millisecond, so the axis stops within about
        // a step of the switch edge, which the ±2 checks rely on. resetError afterwards returns
        // the axis to StandStill for the next measurement.
        EXPECT_EQ(axis.moveVelocity(-1000, 1000000, 1000000), kKdxOk);
        runWhileBusy(600000);
        EXPECT_EQ(axis.state(), AxisState::ErrorStop);
        const int32_t position = axis.actualPosition();
        axis.resetError();
        return position;
    }

    // Public, so that the Refusal helpers and the homing watchers can drive the axis directly.
    VirtualAxis axis;
    int64_t now = 0;
};

// A relative move: velocity and ramps in steps/s and steps/s², and distance in steps, with its
// sign giving the direction.
struct ProfileCase {
    const char* what;
    uint32_t velocity, acceleration, deceleration;
    int32_t distance;
};

// Lets gtest print a case by its description in failure messages instead of as raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.what; }

// Duration of an ideal trapezoidal (or triangular) profile, in milliseconds.
double idealDurationMs(const ProfileCase& c)
{
    // Panel defaults: ramps of 51200² / (2 · 512000) = 2560 steps each leave 46080 steps to cruise
    // in 0.9 s, so 100 + 100 + 900 = 1100 ms.
    const double d = std::abs(double(c.distance)), a = c.acceleration, b = c.deceleration;
    double v = c.velocity;
    const double rampDistance = v * v / (2 * a) + v * v / (2 * b);
    // When both ramps together exceed the distance, the peak speed is where they meet, from d =
    // v²/2a + v²/2b. The triangular case gives v = √(2 · 10000 · 51200² / 102400) ≈ 22627 and
    // about 884 ms.
    if (rampDistance > d) v = std::sqrt(2 * d * a * b / (a + b));
    const double cruise = rampDistance > d ? 0 : (d - rampDistance) / v;
    return 1000 * (v / a + v / b + cruise);
}

// Asymmetric ramps, a negative distance, a single step, a long fast move, and a crawl of 10
// steps/s over 25 steps (1 ramp step plus 24 cruising, 2600 ms) take the generator to its
// extremes.
const ProfileCase kProfiles[] = {
    {"panel defaults", 51200, 512000, 512000, 51200},
    {"backwards", 51200, 512000, 512000, -51200},
    {"triangular", 51200, 51200, 51200, 10000},
    {"slow start quick stop", 100000, 50000, 2000000, 300000},
    {"quick start slow stop", 100000, 2000000, 50000, -300000},
    {"one step", 51200, 512000, 512000, 1},
    {"fast and far", 5000000, 20000000, 20000000, 1999999},
    {"crawl", 10, 100, 100, 25},
};

class Profiles : public AxisModel, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(Profiles, ReachTheTargetWithinTheLimitsAndStopThere)
{
    const ProfileCase& c = GetParam();
    powerUp();
    ASSERT_EQ(axis.moveRelative(c.velocity, c.acceleration, c.deceleration, c.distance), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::DiscreteMotion);

    // Multiplying by the sign turns progress in either direction into a positive number.
    const double direction = c.distance > 0 ? 1 : -1;
    int32_t previousVelocity = 0;
    int32_t fastest = 0;
    int32_t furthest = 0;
    int64_t largestChange = 0;
    const int64_t took = runWhileBusy(600000, [&] {
        fastest = std::max<int32_t>(fastest, std::abs(axis.actualVelocity()));
        furthest = std::max<int32_t>(furthest, int32_t(direction * axis.actualPosition()));
        // Velocity change between consecutive milliseconds; the bound below allows the steeper
        // ramp per millisecond plus one, 513 steps/s for 512000 steps/s².
        largestChange = std::max<int64_t>(largestChange, std::llabs(int64_t(axis.actualVelocity()) - previousVelocity));
        previousVelocity = axis.actualVelocity();
        EXPECT_GE(direction * axis.actualVelocity(), 0) << "never backs up";
    });

    EXPECT_EQ(axis.state(), AxisState::StandStill);
    EXPECT_EQ(axis.actualPosition(), c.distance);
    EXPECT_EQ(axis.actualVelocity(), 0);
    // furthest equal to the distance means the position never went past the target at any sampled
    // millisecond.
    EXPECT_EQ(furthest, std::abs(c.distance)) << "no overshoot";
    EXPECT_LE(fastest, int32_t(c.velocity));
    EXPECT_LE(largestChange, std::max(c.acceleration, c.deceleration) / 1000 + 1) << "no velocity jumps";
    const double ideal = idealDurationMs(c);
    // 2 % of the ideal plus 5 ms, about ±27 ms for the 1100 ms profile.
    EXPECT_NEAR(double(took), ideal, 0.02 * ideal + 5) << "close to the ideal profile";

    run(1000);
    EXPECT_EQ(axis.actualPosition(), c.distance) << "stays at the target";
}

INSTANTIATE_TEST_SUITE_P(Table, Profiles, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                             // Parameter names may hold only letters, digits and underscores, so
                             // spaces become underscores.
                             std::string name = info.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(AxisModel, CruisesAtTheCommandedVelocity)
{
    powerUp();
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, 51200), kKdxOk);
    run(500);
    EXPECT_EQ(axis.actualVelocity(), 51200);
    // The ramp covers 51200² / (2 · 512000) = 2560 steps, and 0.4 s at 51200 steps/s adds 20480.
    EXPECT_NEAR(axis.actualPosition(), 2560 + 20480, 60) << "0.1 s ramp, then 0.4 s at full speed";
}

TEST_F(AxisModel, AbsoluteTargetsCountFromTheLastCounterReset)
{
    powerUp();
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, 30000), kKdxOk);
    runWhileBusy();
    // The reset makes the spot at 30000 the new zero, so absolute -5000 lies 35000 steps back from
    // it, and the relative 2000 then counts from -5000.
    ASSERT_EQ(axis.resetCounter(1, 1), kKdxOk);
    EXPECT_EQ(axis.actualPosition(), 0);
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, -5000), kKdxOk);
    runWhileBusy();
    EXPECT_EQ(axis.actualPosition(), -5000);
    ASSERT_EQ(axis.moveRelative(51200, 512000, 512000, 2000), kKdxOk);
    runWhileBusy();
    EXPECT_EQ(axis.actualPosition(), -3000);
}

TEST_F(AxisModel, NewTargetTakesOverAMoveInProgress)
{
    powerUp();
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, 200000), kKdxOk);
    // 600 ms into a 200000-step move the axis is heading up at full speed; the new target makes it
    // brake, reverse and come back.
    run(600);
    ASSERT_GT(axis.actualPosition(), 20000);
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, 0), kKdxOk) << "a move aborts the one in progress";
    int32_t furthest = 0;
    runWhileBusy(60000, [&] { furthest = std::max(furthest, axis.actualPosition()); });
    EXPECT_EQ(axis.state(), AxisState::StandStill);
    EXPECT_EQ(axis.actualPosition(), 0);
    EXPECT_LT(furthest, 200000) << "turned round before the old target";
}

TEST_F(AxisModel, JogRunsUntilStoppedAndStopsWithTheLastDeceleration)
{
    powerUp();
    // The deceleration given here is the one that Stop uses later.
    ASSERT_EQ(axis.moveVelocity(-51200, 512000, 102400), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::ContinuousMotion);
    run(10000);
    EXPECT_EQ(axis.actualVelocity(), -51200);
    EXPECT_EQ(axis.state(), AxisState::ContinuousMotion);
    const int32_t before = axis.actualPosition();
    // The 0.1 s ramp covers 2560 steps, so after 10 s the axis lags a full-speed run by that much.
    EXPECT_NEAR(before, -51200 * 10 + 2560, 60);

    ASSERT_EQ(axis.stop(), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::Stopping);
    const int64_t took = runWhileBusy();
    EXPECT_EQ(axis.state(), AxisState::StandStill);
    EXPECT_NEAR(took, 500, 2) << "51200 steps/s at 102400 steps/s²";
    // Braking from 51200 steps/s at 102400 steps/s² covers 51200² / (2 · 102400) = 12800 steps.
    EXPECT_NEAR(axis.actualPosition() - before, -12800, 60);
}

TEST_F(AxisModel, JogReversesThroughStandstill)
{
    powerUp();
    ASSERT_EQ(axis.moveVelocity(20000, 100000, 400000), kKdxOk);
    run(1000);
    ASSERT_EQ(axis.moveVelocity(-20000, 100000, 400000), kKdxOk);
    // Braking from 20000 steps/s at 400000 steps/s² takes exactly 50 ms.
    run(50);
    EXPECT_EQ(axis.actualVelocity(), 0) << "braked at the deceleration";
    // Then 200 ms at 100000 steps/s² climbs back to 20000 steps/s the other way.
    run(200);
    EXPECT_EQ(axis.actualVelocity(), -20000) << "then sped up at the acceleration";
}

TEST_F(AxisModel, StopAtStandstillOrSwitchedOffDoesNothing)
{
    // Stop answers kKdxOk even when Disabled and leaves the state alone.
    EXPECT_EQ(axis.stop(), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::Disabled);
    powerUp();
    EXPECT_EQ(axis.stop(), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::StandStill);
}

TEST_F(AxisModel, InputsShowReadyAndBusy)
{
    EXPECT_EQ(axis.inputs(), 0);
    powerUp();
    EXPECT_EQ(axis.inputs(), AxisInput::kReady);
    ASSERT_EQ(axis.moveRelative(1000, 100000, 100000, 1000), kKdxOk);
    EXPECT_EQ(axis.inputs(), AxisInput::kReady | AxisInput::kBusy);
    runWhileBusy();
    EXPECT_EQ(axis.inputs(), AxisInput::kReady);
    ASSERT_EQ(axis.servoOn(false), kKdxOk);
    EXPECT_EQ(axis.inputs(), 0);
    EXPECT_EQ(axis.state(), AxisState::Disabled);
}

TEST_F(AxisModel, SwitchingOffHaltsAMovingAxisWhereItIs)
{
    powerUp();
    ASSERT_EQ(axis.moveVelocity(51200, 512000, 512000), kKdxOk);
    run(300);
    const int32_t where = axis.actualPosition();
    // loseProcessData switches the axis off mid-move, with no deceleration ramp.
    axis.loseProcessData();
    EXPECT_EQ(axis.state(), AxisState::Disabled);
    EXPECT_EQ(axis.actualVelocity(), 0);
    run(1000);
    EXPECT_EQ(axis.actualPosition(), where);
}

TEST_F(AxisModel, IdleTimeMovesNothing)
{
    powerUp();
    ASSERT_EQ(axis.moveVelocity(51200, 512000, 512000), kKdxOk);
    run(300);
    const int32_t where = axis.actualPosition();
    // idleUntil catches up the axis clock without moving it, so the five seconds are not turned
    // into motion.
    now += 5000;
    axis.idleUntil(now);
    EXPECT_EQ(axis.actualPosition(), where);
    // 51200 steps/s for 1 ms is 51.2 steps.
    run(1);
    EXPECT_NEAR(axis.actualPosition(), where + 51, 1) << "one more millisecond of motion, not five seconds";
}

class SmallMachine : public AxisModel {
protected:
    static AxisSettings settings()
    {
        // Limits at -20000 and 10000, a home switch at -8000, and 5000 steps per revolution, which
        // sets the spacing of index pulses in the homing table.
        AxisSettings s;
        s.negativeLimit = -20000;
        s.positiveLimit = 10000;
        s.homeSwitch = -8000;
        s.stepsPerRevolution = 5000;
        return s;
    }
    explicit SmallMachine(uint32_t product = kProductQX3145) : AxisModel(settings(), product) {}
};

TEST_F(SmallMachine, RunningIntoALimitStopsInErrorStopUntilReset)
{
    powerUp();
    // 50000 lies past the positive limit at 10000, so the move ends on the switch.
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, 50000), kKdxOk);
    runWhileBusy();
    EXPECT_EQ(axis.state(), AxisState::ErrorStop);
    EXPECT_EQ(axis.actualVelocity(), 0);
    EXPECT_GE(axis.actualPosition(), 10000);
    // At 51200 steps/s one millisecond is 51.2 steps, hence the margin of 52.
    EXPECT_LT(axis.actualPosition(), 10000 + 52) << "stopped within the cycle that reached the switch";
    EXPECT_EQ(axis.inputs(), AxisInput::kPositiveLimit | AxisInput::kError);
    run(1000);
    EXPECT_EQ(axis.state(), AxisState::ErrorStop) << "the error stays";

    ASSERT_EQ(axis.resetError(), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::StandStill);
    EXPECT_EQ(axis.inputs(), AxisInput::kPositiveLimit | AxisInput::kReady) << "still on the switch";

    // The move itself is accepted; the first cycle inside the switch raises the error again.
    ASSERT_EQ(axis.moveRelative(51200, 512000, 512000, 10), kKdxOk);
    run(1);
    EXPECT_EQ(axis.state(), AxisState::ErrorStop) << "further into the switch";
    ASSERT_EQ(axis.resetError(), kKdxOk);
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, 0), kKdxOk);
    runWhileBusy();
    EXPECT_EQ(axis.state(), AxisState::StandStill) << "away from the switch is allowed";
    EXPECT_EQ(axis.actualPosition(), 0);
    EXPECT_EQ(axis.inputs(), AxisInput::kReady);
}

TEST_F(SmallMachine, ErrorWithPowerOffResetsToDisabled)
{
    powerUp();
    // Running down from 0 passes the home switch at -8000 before the limit at -20000, so both
    // inputs are on at the stop.
    ASSERT_EQ(axis.moveVelocity(-51200, 512000, 512000), kKdxOk);
    runWhileBusy();
    ASSERT_EQ(axis.state(), AxisState::ErrorStop);
    EXPECT_EQ(axis.inputs() & (AxisInput::kNegativeLimit | AxisInput::kHomeSwitch | AxisInput::kError),
              AxisInput::kNegativeLimit | AxisInput::kHomeSwitch | AxisInput::kError);
    EXPECT_EQ(axis.servoOn(false), kKdxOk) << "the power can go off in ErrorStop";
    EXPECT_EQ(axis.state(), AxisState::ErrorStop);
    // resetError goes to Disabled, not StandStill, because the power was switched off while in
    // ErrorStop.
    EXPECT_EQ(axis.resetError(), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::Disabled);
}

// One homing run and what it must leave behind. The expected limit position is -20000 minus where
// the method puts home; for example, method 19 puts home at -7999, one step above the home switch
// edge, giving -12001.
struct HomingCase {
    uint16_t method;
    int32_t start;          // counter position when homing starts
    int32_t limitBelowHome; // where the negative limit switch lies from home afterwards
    uint16_t switchSeen;    // input that must have come on during homing, 0 for none
};

void PrintTo(const HomingCase& c, std::ostream* out) { *out << "method " << c.method << " from " << c.start; }

class Homing : public SmallMachine, public ::testing::WithParamInterface<HomingCase> {};

// Machine: negative limit at -20000, home switch on at and below -8000, positive limit at
// 10000, index pulses every 5000 steps.
const HomingCase kHomings[] = {
    {17, 0, -1, AxisInput::kNegativeLimit},      // the limit's edge
    {1, 0, -5000, AxisInput::kNegativeLimit},    // the first index pulse above it, at -15000
    {18, 0, -29999, AxisInput::kPositiveLimit},  // the positive limit's edge at 10000
    {2, 0, -24999, AxisInput::kPositiveLimit},   // the first index pulse below it, at 5000
    {19, 0, -12001, AxisInput::kHomeSwitch},     // the home switch's edge, from above
    {19, -12000, -12001, 0},                     // and from below, starting on the switch
    {3, 0, -15000, AxisInput::kHomeSwitch},      // the index pulse above the switch, at -5000
    {35, 3000, -23000, 0},                       // where the axis stands
    {37, -4000, -16000, 0},
};

TEST_P(Homing, EndsAtCounterZeroWhereTheMethodFindsIt)
{
    const HomingCase& c = GetParam();
    powerUp();
    // The start is reached with an ordinary move before homing, so each case begins at rest at its
    // own counter position.
    ASSERT_EQ(axis.moveAbsolute(51200, 512000, 512000, c.start), kKdxOk);
    runWhileBusy();

    ASSERT_EQ(axis.home(c.method, 20000, 1000, 200000, 200000), kKdxOk);
    uint16_t seen = 0;
    int32_t lowest = c.start;
    runWhileBusy(120000, [&] {
        seen |= axis.inputs();
        lowest = std::min(lowest, axis.actualPosition());
        // The state must read Homing exactly while Busy is set and StandStill once it clears, with
        // no other state in between.
        EXPECT_EQ(axis.state(), (axis.inputs() & AxisInput::kBusy) ? AxisState::Homing : AxisState::StandStill);
    });
    EXPECT_EQ(axis.state(), AxisState::StandStill);
    EXPECT_EQ(axis.actualPosition(), 0);
    EXPECT_EQ(axis.actualVelocity(), 0);
    if (c.switchSeen) {
        EXPECT_TRUE(seen & c.switchSeen) << "went to the switch";
    }
    if (c.start <= -8000) {
        // When it starts on the switch, the axis may go at most one step below where it began.
        EXPECT_GE(lowest, c.start - 1) << "already on the switch: only leaves it";
    }
    // Measuring the limit on the new counter checks where the zero was set, within 2 steps.
    EXPECT_NEAR(negativeLimitOnCounter(), c.limitBelowHome, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, Homing, ::testing::ValuesIn(kHomings),
                         [](const ::testing::TestParamInfo<HomingCase>& info) {
                             // Gives names such as method17_from0 and method19_fromMinus12000,
                             // since a minus sign is not allowed in a test name.
                             return "method" + std::to_string(info.param.method) + "_from" +
                                    (info.param.start < 0 ? "Minus" : "") + std::to_string(std::abs(info.param.start));
                         });

TEST_F(SmallMachine, StopAbortsHomingWithoutANewZero)
{
    powerUp();
    // Method 17 heads for the negative limit; by 300 ms the axis runs at 20000 steps/s, reached in
    // 0.1 s at 200000 steps/s².
    ASSERT_EQ(axis.home(17, 20000, 1000, 200000, 100000), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::Homing);
    run(300);
    const int32_t before = axis.actualPosition();
    ASSERT_EQ(axis.stop(), kKdxOk);
    EXPECT_EQ(axis.state(), AxisState::Stopping);
    EXPECT_NEAR(runWhileBusy(), 200, 2) << "at the homing deceleration";
    EXPECT_EQ(axis.state(), AxisState::StandStill);
    // Braking from 20000 steps/s at 100000 steps/s² covers 20000² / (2 · 100000) = 2000 steps
    // further down.
    EXPECT_NEAR(axis.actualPosition(), before - 2000, 25) << "the counter was not reset";
}

TEST_F(SmallMachine, HomeSwitchMethodThatMeetsALimitFails)
{
    AxisSettings s = settings();
    s.homeSwitch = -30000; // below the negative limit: never reached
    // The axis is replaced before power-up, so the new switch position applies from the start.
    axis = VirtualAxis(s, kProductQX3145);
    powerUp();
    ASSERT_EQ(axis.home(21, 20000, 1000, 200000, 200000), kKdxOk);
    runWhileBusy();
    EXPECT_EQ(axis.state(), AxisState::ErrorStop);
}

TEST(AxisHomingMethods, EachModelOffersItsOwn)
{
    const struct {
        uint32_t product;
        std::vector<uint16_t> offered;
    } models[] = {
        {kProductQX3110, {1, 2, 17, 18, 35, 37}},
        {kProductQX3140, {1, 2, 17, 18, 35, 37}},
        {kProductQX3145, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                          29, 30, 35, 37}},
        {kProductQX3148, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                          29, 30, 35, 37}},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(modelName(model.product));
        // A fresh axis for each method, since an accepted homing leaves the axis Busy and it would
        // refuse the next call.
        for (uint16_t method = 0; method <= 40; ++method) {
            VirtualAxis axis(AxisSettings(), model.product);
            ASSERT_EQ(axis.servoOn(true), kKdxOk);
            const bool offered =
                std::find(model.offered.begin(), model.offered.end(), method) != model.offered.end();
            EXPECT_EQ(axis.home(method, 1000, 100, 100000, 100000), offered ? kKdxOk : kKdxHomeMethodNotSupported)
                << "method " << method;
        }
    }
}

// What each state answers to each command.
struct Refusal {
    const char* state;
    // Brings the fixture's axis into the named state, advancing time only where that state needs
    // it.
    std::function<void(AxisModel&)> reach;
    const char* command;
    // Issues one command and returns its result code.
    std::function<int16_t(VirtualAxis&)> call;
    int16_t expected;
};

void toStandStill(AxisModel& m) { m.axis.servoOn(true); }
void toDiscreteMotion(AxisModel& m)
{
    toStandStill(m);
    // No time passes, so the 100000-step move leaves the axis in DiscreteMotion.
    m.axis.moveRelative(1000, 100000, 100000, 100000);
}
void toHoming(AxisModel& m)
{
    toStandStill(m);
    m.axis.home(17, 1000, 100, 100000, 100000);
}
void toStopping(AxisModel& m)
{
    toDiscreteMotion(m);
    // Stopping right after the start leaves the axis braking, in Stopping, since no time advances.
    m.axis.stop();
}
void toErrorStop(AxisModel& m)
{
    toStandStill(m);
    // The jog at 5000000 steps/s with steep ramps runs for a whole second; the ErrorStop rows
    // expect it to end on a limit switch in that state.
    m.axis.moveVelocity(5000000, 1000000000, 1000000000);
    m.now += 1000;
    m.axis.advanceTo(m.now);
}

int16_t moveAbs(VirtualAxis& a) { return a.moveAbsolute(1000, 100000, 100000, 500); }
int16_t moveRel(VirtualAxis& a) { return a.moveRelative(1000, 100000, 100000, 500); }
int16_t moveVel(VirtualAxis& a) { return a.moveVelocity(-1000, 100000, 100000); }
int16_t home17(VirtualAxis& a) { return a.home(17, 1000, 100, 100000, 100000); }
int16_t stop(VirtualAxis& a) { return a.stop(); }
int16_t clearCounter(VirtualAxis& a) { return a.resetCounter(1, 1); }
int16_t powerOn(VirtualAxis& a) { return a.servoOn(true); }
int16_t powerOff(VirtualAxis& a) { return a.servoOn(false); }
int16_t clearError(VirtualAxis& a) { return a.resetError(); }
void stayDisabled(AxisModel&) {}

// In ErrorStop every command except ServoOff answers kKdxAxisError. A new jog replaces a move in
// progress, while Home and counter resets are refused during motion.
const Refusal kRefusals[] = {
    {"Disabled", stayDisabled, "MoveAbs", moveAbs, kKdxAxisNotReady},
    {"Disabled", stayDisabled, "MoveRel", moveRel, kKdxAxisNotReady},
    {"Disabled", stayDisabled, "MoveVel", moveVel, kKdxAxisNotReady},
    {"Disabled", stayDisabled, "Home", home17, kKdxAxisNotReady},
    {"Disabled", stayDisabled, "ClrPos", clearCounter, kKdxOk},
    {"Disabled", stayDisabled, "ClrErr", clearError, kKdxOk},
    {"StandStill", toStandStill, "ServoOn", powerOn, kKdxOk},
    {"DiscreteMotion", toDiscreteMotion, "MoveVel", moveVel, kKdxOk},
    {"DiscreteMotion", toDiscreteMotion, "Home", home17, kKdxAxisBusy},
    {"DiscreteMotion", toDiscreteMotion, "ClrPos", clearCounter, kKdxInvalidAxisState},
    {"Homing", toHoming, "MoveAbs", moveAbs, kKdxAxisBusy},
    {"Homing", toHoming, "MoveVel", moveVel, kKdxAxisBusy},
    {"Homing", toHoming, "Home", home17, kKdxAxisBusy},
    {"Homing", toHoming, "ClrPos", clearCounter, kKdxInvalidAxisState},
    {"Stopping", toStopping, "MoveRel", moveRel, kKdxAxisBusy},
    {"Stopping", toStopping, "Home", home17, kKdxAxisBusy},
    {"Stopping", toStopping, "Stop", stop, kKdxOk},
    {"ErrorStop", toErrorStop, "MoveAbs", moveAbs, kKdxAxisError},
    {"ErrorStop", toErrorStop, "MoveVel", moveVel, kKdxAxisError},
    {"ErrorStop", toErrorStop, "Home", home17, kKdxAxisError},
    {"ErrorStop", toErrorStop, "Stop", stop, kKdxAxisError},
    {"ErrorStop", toErrorStop, "ClrPos", clearCounter, kKdxAxisError},
    {"ErrorStop", toErrorStop, "ServoOn", powerOn, kKdxAxisError},
    {"ErrorStop", toErrorStop, "ServoOff", powerOff, kKdxOk},
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.command << " in " << r.state; }

class Refusals : public AxisModel, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, StateDecidesTheResult)
{
    const Refusal& r = GetParam();
    r.reach(*this);
    const AxisState before = axis.state();
    EXPECT_EQ(r.call(axis), r.expected) << r.command << " in " << r.state;
    // Only refusals are checked for leaving the state alone; accepted commands may change it.
    if (r.expected != kKdxOk) {
        EXPECT_EQ(axis.state(), before) << "a refused command changes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // Names such as MoveAbs_in_Disabled; several commands appear in each
                             // state.
                             return std::string(info.param.command) + "_in_" + info.param.state;
                         });

TEST_F(AxisModel, ZeroOrAbsurdProfilesAreRefused)
{
    powerUp();
    // One above each limit constant; with the accepted call after the loop, this shows that the
    // limits themselves are inclusive.
    const uint32_t tooFast = VirtualAxis::kMaxVelocity + 1;
    const uint32_t tooSteep = VirtualAxis::kMaxAcceleration + 1;
    // Zero velocities or ramps, values above the limits, 4294967295 as a velocity and INT32_MIN as
    // a jog velocity are all refused with kKdxInvalidParameter, and the axis stays in StandStill.
    const std::function<int16_t()> calls[] = {
        [&] { return axis.moveAbsolute(0, 512000, 512000, 100); },
        [&] { return axis.moveAbsolute(4294967295u, 512000, 512000, 100); },
        [&] { return axis.moveRelative(tooFast, 512000, 512000, 100); },
        [&] { return axis.moveRelative(51200, 0, 512000, 100); },
        [&] { return axis.moveRelative(51200, 512000, 0, 100); },
        [&] { return axis.moveRelative(51200, tooSteep, 512000, 100); },
        [&] { return axis.moveVelocity(0, 512000, 512000); },
        [&] { return axis.moveVelocity(INT32_MIN, 512000, 512000); },
        [&] { return axis.moveVelocity(-51200, 512000, tooSteep); },
        [&] { return axis.home(17, 0, 100, 512000, 512000); },
        [&] { return axis.home(17, 100, 0, 512000, 512000); },
        [&] { return axis.home(17, 100, 100, 0, 512000); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), kKdxInvalidParameter) << "call " << i;
        EXPECT_EQ(axis.state(), AxisState::StandStill);
    }
    // A zero-distance move at the largest velocity and acceleration is accepted and still enters
    // DiscreteMotion.
    EXPECT_EQ(axis.moveRelative(VirtualAxis::kMaxVelocity, VirtualAxis::kMaxAcceleration, 1, 0), kKdxOk)
        << "the limits themselves are allowed";
    EXPECT_EQ(axis.home(35, 0, 0, 0, 0), kKdxAxisBusy) << "still in DiscreteMotion until the next cycle";
    run(1);
    EXPECT_EQ(axis.home(35, 0, 0, 0, 0), kKdxOk) << "homing on the spot uses no speeds";
}

} // namespace
