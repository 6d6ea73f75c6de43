// A stepper module driven only by its process data: STM Control switches the motor on and
// resets errors, POS Control starts moves, jogs, homing and stops on the rising edge of
// Execute, ENC Control sets the position counter, and the status objects report the axis.
// Axis Y of QX-3140, so that every object sits 0x100 from axis X's.
#include "ProcessDataModule.h"
#include "StSlaveIdentify.h"
#include "StepperDrive.h"

namespace {

constexpr uint16_t kAxis = 1;
// Moves an object index to axis kAxis by adding 0x100 per axis, so with kAxis 1, 0x7010 becomes
// 0x7110.
constexpr uint16_t at(uint16_t index) { return static_cast<uint16_t>(index + 0x100 * kAxis); }
const uint16_t kEncControl = at(0x7000), kStmControl = at(0x7010), kPosControl = at(0x7020);
const uint16_t kEncStatus = at(0x6000), kStmStatus = at(0x6010), kPosStatus = at(0x6020);

// The PDOs of every axis, in the order of the builder's fixed layout.
std::vector<uint16_t> pdosOfAllAxes(std::initializer_list<uint16_t> axisX)
{
    // The outer loop runs over the axes, so the list is grouped by axis. Each axis repeats the
    // given PDOs shifted by 0x10: 0x1601 yields 0x1601, 0x1611, 0x1621 and 0x1631.
    std::vector<uint16_t> pdos;
    for (uint16_t axis = 0; axis < 4; ++axis)
        for (uint16_t pdo : axisX) pdos.push_back(static_cast<uint16_t>(pdo + 0x10 * axis));
    return pdos;
}

// A QX-3140 module with default settings on axis X and the given settings on axis Y. Its four PDOs
// of each direction per axis are started at construction.
class Stepper : public ProcessDataModule {
public:
    explicit Stepper(AxisSettings settings = AxisSettings())
        : ProcessDataModule(kProductQX3140, {AxisSettings(), settings})
    {
        start(pdosOfAllAxes({0x1601, 0x1602, 0x1606, 0x1607}), pdosOfAllAxes({0x1A01, 0x1A03, 0x1A04, 0x1A06, 0x1A08}));
    }

    // Sets STM Control's enable bit, runs one exchange, and requires the ready bit in STM Status.
    void enable()
    {
        set(kStmControl, 0x01, 1);
        run(1);
        ASSERT_EQ(get(kStmStatus, 0x02), 1u) << "ready";
    }
    // Sets up POS Control and raises Execute for one exchange.
    void execute(StepperStart type, int32_t target, int32_t velocity, uint16_t acceleration = 5120,
                 uint16_t deceleration = 5120)
    {
        set(kPosControl, 0x11, static_cast<uint32_t>(target));
        set(kPosControl, 0x21, static_cast<uint32_t>(velocity));
        set(kPosControl, 0x22, static_cast<uint32_t>(type));
        set(kPosControl, 0x23, acceleration);
        set(kPosControl, 0x24, deceleration);
        set(kPosControl, 0x01, 1);
        // Execute stays high for exactly one exchange and is dropped afterwards. This leaves it
        // low, so the next execute makes a fresh rising edge.
        run(1);
        set(kPosControl, 0x01, 0);
    }
    // Runs exchanges, watching POS Status subindex 0x01 (busy in these tests), for at most
    // limitMs. The tests ASSERT on the returned flag.
    bool runWhileBusy(int64_t limitMs) { return runUntil(kPosStatus, 0x01, 1, 0, limitMs); }
    int32_t position() const { return getSigned(kPosStatus, 0x11); }
    VirtualAxis& axis() { return slave().axes().at(kAxis); }
};

TEST_F(ProcessData, StepperMovesAbsoluteAndRelativeOnExecute)
{
    Stepper stepper;
    stepper.execute(StepperStart::Absolute, 10000, 51200);
    // Before enable the start is refused through POS Status 0x09, and the axis stays Disabled.
    EXPECT_EQ(stepper.get(kPosStatus, 0x09), 1u) << "rejected while the motor is off";
    EXPECT_EQ(stepper.axis().state(), AxisState::Disabled);

    stepper.enable();
    stepper.execute(StepperStart::Absolute, 20000, 51200);
    EXPECT_EQ(stepper.get(kPosStatus, 0x09), 0u);
    EXPECT_EQ(stepper.get(kPosStatus, 0x01), 1u) << "busy";
    // The exchange inside execute counts as one millisecond, so the timing below starts from now -
    // 1.
    stepper.run(1); // the first drive cycle of the move
    EXPECT_EQ(stepper.get(kPosStatus, 0x06), 1u) << "accelerating";
    EXPECT_EQ(stepper.get(kStmStatus, 0x09), 1u) << "moving positive";
    // 20,000 steps at 51,200 steps/s and 512,000 steps/s² (5120 in units of 100): 0.49 s.
    const int64_t started = stepper.now() - 1;
    ASSERT_TRUE(stepper.runWhileBusy(1000));
    // Traced from the settings: 51,200 steps/s is reached after 0.1 s at 512,000 steps/s²,
    // covering 2,560 steps. Braking covers another 2,560. The remaining 14,880 steps at full speed
    // take about 0.29 s, for a total of about 0.49 s.
    EXPECT_NEAR(stepper.now() - started, 490, 15);
    EXPECT_EQ(stepper.position(), 20000);
    EXPECT_EQ(stepper.get(kPosStatus, 0x02), 1u) << "in target";
    EXPECT_EQ(stepper.get(kStmStatus, 0x0F), 1u) << "standstill";
    EXPECT_EQ(stepper.getSigned(kEncStatus, 0x11), 20000) << "the encoder reads the position counter";

    // Relative to the reached 20,000, a move of -25,000 ends at -5,000.
    stepper.execute(StepperStart::Relative, -25000, 51200);
    stepper.run(1);
    EXPECT_EQ(stepper.get(kStmStatus, 0x0A), 1u) << "moving negative";
    ASSERT_TRUE(stepper.runWhileBusy(1000));
    EXPECT_EQ(stepper.position(), -5000);

    stepper.execute(StepperStart::Absolute, 0, 0);
    // After the refusal the position is unchanged.
    EXPECT_EQ(stepper.get(kPosStatus, 0x09), 1u) << "a velocity of 0 is rejected";
    EXPECT_EQ(stepper.position(), -5000);
}

TEST_F(ProcessData, StepperJogRunsIntoTheLimitUntilReset)
{
    AxisSettings settings;
    settings.positiveLimit = 2000;
    Stepper stepper(settings);
    stepper.enable();
    stepper.execute(StepperStart::JogPositive, 0, -20000); // the start type gives the direction
    // The jog ends by itself when the 2,000-step positive limit is reached, which leaves the axis
    // in error.
    ASSERT_TRUE(stepper.runWhileBusy(1000));
    EXPECT_EQ(stepper.get(kPosStatus, 0x04), 1u) << "error";
    EXPECT_EQ(stepper.get(kStmStatus, 0x02), 0u) << "not ready while in error";
    EXPECT_EQ(stepper.get(kStmStatus, 0x0D), 1u) << "digital input 2, the positive limit switch";
    EXPECT_EQ(stepper.axis().state(), AxisState::ErrorStop);

    // Reset is pulsed like Execute: raised for one exchange, then dropped.
    stepper.set(kStmControl, 0x02, 1); // reset
    stepper.run(1);
    stepper.set(kStmControl, 0x02, 0);
    EXPECT_EQ(stepper.get(kPosStatus, 0x04), 0u);
    EXPECT_EQ(stepper.get(kStmStatus, 0x02), 1u);
    stepper.execute(StepperStart::JogNegative, 0, 20000);
    // After 300 ms of negative jog the axis is still running and has left the positive limit
    // switch.
    stepper.run(300);
    EXPECT_EQ(stepper.axis().state(), AxisState::ContinuousMotion);
    EXPECT_EQ(stepper.get(kStmStatus, 0x0D), 0u);

    stepper.execute(StepperStart::Stop, 0, 0);
    // Stop takes effect in the same exchange that carries Execute, so the axis is already
    // Stopping.
    EXPECT_EQ(stepper.axis().state(), AxisState::Stopping);
    ASSERT_TRUE(stepper.runWhileBusy(1000));
    EXPECT_EQ(stepper.get(kPosStatus, 0x04), 0u);
}

TEST_F(ProcessData, StepperHomesWithItsPosFeaturesAndSetsTheCounter)
{
    AxisSettings settings;
    settings.negativeLimit = -3000;
    Stepper stepper(settings);
    stepper.enable();
    const uint16_t features = at(0x8021);
    // Each tuple gives a subindex, a byte size and a value for POS Features of axis Y. Subindex
    // 5's 250 is what the position reads once homing ends.
    for (const auto& [subindex, size, value] :
         {std::tuple<uint8_t, uint16_t, uint32_t>{1, 1, 17}, {2, 4, 51200}, {3, 4, 5120}, {4, 4, 512000}, {5, 4, 250}})
        ASSERT_EQ(stepper.sdoWrite(features, subindex, size, value), kKdxOk);
    stepper.execute(StepperStart::Homing, 0, 0);
    EXPECT_EQ(stepper.axis().state(), AxisState::Homing);
    ASSERT_TRUE(stepper.runWhileBusy(5000));
    EXPECT_EQ(stepper.get(kPosStatus, 0x04), 0u);
    EXPECT_EQ(stepper.position(), 250) << "the home reads the home offset";

    // The signed target is sent as its 32-bit pattern; getSigned reads it back as -777.
    stepper.set(kEncControl, 0x12, static_cast<uint32_t>(-777));
    stepper.set(kEncControl, 0x03, 1);
    stepper.run(1);
    EXPECT_EQ(stepper.position(), -777);
    EXPECT_EQ(stepper.get(kEncStatus, 0x03), 1u) << "set done while the bit is held";
    // Dropping the set bit clears the done bit on the next exchange.
    stepper.set(kEncControl, 0x03, 0);
    stepper.run(1);
    EXPECT_EQ(stepper.get(kEncStatus, 0x03), 0u);
}

TEST_F(ProcessData, StepperEmergencyStopBrakesAndRejectsStarts)
{
    Stepper stepper;
    stepper.enable();
    // Subindex 4 of at(0x8020) gets 5,120,000 steps/s², the deceleration the emergency stop brakes
    // with.
    ASSERT_EQ(stepper.sdoWrite(at(0x8020), 0x04, 4, 5120000), kKdxOk);
    stepper.execute(StepperStart::JogPositive, 0, 51200);
    stepper.run(200);
    const int64_t stopped = stepper.now();
    stepper.set(kPosControl, 0x02, 1);
    stepper.run(2);
    EXPECT_EQ(stepper.get(kPosStatus, 0x08), 1u) << "soft emergency";
    EXPECT_EQ(stepper.get(kPosStatus, 0x07), 1u) << "decelerating";
    ASSERT_TRUE(stepper.runWhileBusy(100));
    // Braking 51,200 steps/s at 5,120,000 steps/s² takes 51,200 / 5,120,000 = 0.01 s, so about 10
    // ms.
    EXPECT_NEAR(stepper.now() - stopped, 10, 2) << "51,200 steps/s braked at the emergency deceleration";
    stepper.execute(StepperStart::Relative, 1000, 51200);
    // The emergency bit is never dropped in this test, so every later start is refused.
    EXPECT_EQ(stepper.get(kPosStatus, 0x09), 1u) << "rejected while the emergency stop is held";
}

TEST_F(ProcessData, StepperMotorFollowsTheEnableBit)
{
    Stepper stepper;
    stepper.enable();
    EXPECT_EQ(stepper.axis().state(), AxisState::StandStill);
    stepper.set(kStmControl, 0x01, 0);
    stepper.run(1);
    EXPECT_EQ(stepper.axis().state(), AxisState::Disabled);
    EXPECT_EQ(stepper.get(kStmStatus, 0x02), 0u);
    // Only axis Y was enabled, so axis X was never switched on.
    EXPECT_EQ(stepper.slave().axes().at(0).state(), AxisState::Disabled) << "axis X stays off";
}

} // namespace
