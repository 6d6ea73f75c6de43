// A CiA 402 drive module driven only by its process data, as a master drives it: the
// controlword state machine, profile position with its set-point handshake, profile
// velocity, homing, a limit switch fault and its reset, and quick stop. Axis 2 of QX-3145,
// so that every object sits 0x800 from the first axis's.
#include "Cia402Drive.h"
#include "ProcessDataModule.h"
#include "StSlaveIdentify.h"

#include <algorithm>

namespace {

// Index 1 is the second axis. For example, at(0x6040) is 0x6840.
constexpr uint16_t kAxis = 1;
constexpr uint16_t at(uint16_t index) { return static_cast<uint16_t>(index + 0x800 * kAxis); }

const uint16_t kControlword = at(0x6040), kMode = at(0x6060), kTargetPosition = at(0x607A),
               kTargetVelocity = at(0x60FF), kStatusword = at(0x6041), kErrorCode = at(0x603F),
               kModeDisplay = at(0x6061), kPosition = at(0x6064), kVelocity = at(0x606C), kInputs = at(0x60FD);

namespace Sw {
// Masks the statusword down to its state bits, so each named state below can be compared with ==.
constexpr uint32_t kState = 0x027F; // the state bits with voltage enabled and remote
constexpr uint32_t kSwitchOnDisabled = 0x0250, kReadyToSwitchOn = 0x0231, kSwitchedOn = 0x0233,
                   kOperationEnabled = 0x0237, kQuickStopActive = 0x0217, kFault = 0x0218;
// Bit 12 acknowledges a set-point in profile position, means zero speed in profile velocity, and
// means homing attained in homing. Bit 13 flags a homing error.
constexpr uint32_t kTargetReached = 1u << 10, kInternalLimit = 1u << 11, kBit12 = 1u << 12, kBit13 = 1u << 13;
} // namespace Sw

// A QX-3145 driven only through its process data. The first axis keeps default settings, and the
// constructor's settings apply only to the tested second axis.
class Drive : public ProcessDataModule {
public:
    explicit Drive(AxisSettings settings = AxisSettings())
        : ProcessDataModule(kProductQX3145, {AxisSettings(), settings})
    {
        // Starts the module with these four output and four input mapping objects, so controlword,
        // target and status travel as process data.
        start({0x1600, 0x1610, 0x1620, 0x1630}, {0x1A00, 0x1A10, 0x1A20, 0x1A30});
    }

    uint32_t statusword() const { return get(kStatusword, 0); }
    uint32_t state() const { return statusword() & Sw::kState; }

    // Runs ms of simulated time after each controlword so the drive has reacted before the
    // statusword is read.
    void command(uint32_t controlword, int64_t ms = 1)
    {
        set(kControlword, 0, controlword);
        run(ms);
    }
    void enable(int8_t mode)
    {
        set(kMode, 0, static_cast<uint8_t>(mode));
        // Shutdown, then switch on, then enable operation, each given 1 ms. The mode is set first,
        // so the drive is enabled straight into it.
        for (uint32_t controlword : {0x0006u, 0x0007u, 0x000Fu}) command(controlword);
        ASSERT_EQ(state(), Sw::kOperationEnabled);
    }
    // Profile velocity, acceleration and deceleration of profile position and velocity.
    void profile(uint32_t velocity, uint32_t acceleration, uint32_t deceleration)
    {
        // Each of the three objects is a 4-byte write to subindex 0 of the second axis's copy,
        // through SDO rather than process data.
        ASSERT_EQ(sdoWrite(at(0x6081), 0, 4, velocity), kKdxOk);
        ASSERT_EQ(sdoWrite(at(0x6083), 0, 4, acceleration), kKdxOk);
        ASSERT_EQ(sdoWrite(at(0x6084), 0, 4, deceleration), kKdxOk);
    }
    // A set-point with the handshake: bit 4 up until acknowledged, then down.
    void setPoint(int32_t target, uint32_t controlword)
    {
        set(kTargetPosition, 0, static_cast<uint32_t>(target));
        // The caller's controlword must carry bit 4, the new set-point bit, for the acknowledge
        // check to pass.
        command(controlword);
        ASSERT_TRUE(statusword() & Sw::kBit12) << "set-point acknowledged";
        command(controlword & ~0x0010u);
    }
    bool runUntilTargetReached(int64_t limitMs)
    {
        // Mask and expected value are both the target-reached bit. The call returns false if
        // limitMs of simulated time pass first.
        return runUntil(kStatusword, 0, Sw::kTargetReached, Sw::kTargetReached, limitMs);
    }
    VirtualAxis& axis() { return slave().axes().at(kAxis); }
};

TEST_F(ProcessData, Cia402ControlwordWalksTheStateMachine)
{
    Drive drive;
    EXPECT_EQ(drive.state(), Sw::kSwitchOnDisabled);
    struct Step {
        uint32_t controlword;
        uint32_t state;
        AxisState axis;
    };
    const Step steps[] = {
        {0x000F, Sw::kSwitchOnDisabled, AxisState::Disabled}, // enable needs a shutdown first
        {0x0006, Sw::kReadyToSwitchOn, AxisState::Disabled},
        {0x0007, Sw::kSwitchedOn, AxisState::Disabled},
        {0x000F, Sw::kOperationEnabled, AxisState::StandStill},
        {0x0007, Sw::kSwitchedOn, AxisState::Disabled}, // disable operation
        {0x000F, Sw::kOperationEnabled, AxisState::StandStill},
        {0x0006, Sw::kReadyToSwitchOn, AxisState::Disabled},
        {0x000F, Sw::kOperationEnabled, AxisState::StandStill}, // switch on and enable in one
        {0x0000, Sw::kSwitchOnDisabled, AxisState::Disabled},   // disable voltage
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.controlword);
        // SCOPED_TRACE prints the controlword with any failure inside this step.
        drive.command(step.controlword);
        EXPECT_EQ(drive.state(), step.state);
        EXPECT_EQ(drive.axis().state(), step.axis);
    }
    EXPECT_EQ(drive.slave().axes().at(0).state(), AxisState::Disabled) << "only the addressed axis";
}

TEST_F(ProcessData, Cia402ProfilePositionMovesWithTheSetPointHandshake)
{
    Drive drive;
    drive.enable(Cia402Mode::kProfilePosition);
    EXPECT_EQ(drive.get(kModeDisplay, 0), 1u);
    drive.profile(51200, 512000, 512000);

    drive.set(kTargetPosition, 0, 100000);
    // Enable operation plus bit 4 hands over the target of 100000.
    drive.command(0x001F);
    EXPECT_TRUE(drive.statusword() & Sw::kBit12);
    EXPECT_FALSE(drive.statusword() & Sw::kTargetReached);
    drive.command(0x000F);
    EXPECT_FALSE(drive.statusword() & Sw::kBit12) << "acknowledge follows the new set-point bit down";
    const int64_t started = drive.now();
    // Each 0.1 s ramp covers ½ × 512,000 × 0.1² = 2,560 steps, so 100,000 − 5,120 = 94,880 steps
    // remain at full speed. That is about 1,853 ms, plus 200 ms of ramps, about 2,053 ms.
    ASSERT_TRUE(drive.runUntilTargetReached(3000));
    // 0.1 s up, 0.1 s down and 94,880 steps at 51,200 steps/s between.
    EXPECT_NEAR(drive.now() - started, 2052, 5);
    EXPECT_EQ(drive.getSigned(kPosition, 0), 100000);
    EXPECT_EQ(drive.getSigned(kVelocity, 0), 0);

    // Relative move of −30000 from 100000, which ends at 70000.
    drive.setPoint(-30000, 0x005F); // relative
    ASSERT_TRUE(drive.runUntilTargetReached(3000));
    EXPECT_EQ(drive.getSigned(kPosition, 0), 70000);
}

TEST_F(ProcessData, Cia402SetPointsWaitOrTakeOverAsBitFiveSays)
{
    Drive drive;
    drive.enable(Cia402Mode::kProfilePosition);
    drive.profile(51200, 512000, 512000);

    // Without bit 5 the next set-point waits for the move in progress, which stops on its target.
    drive.setPoint(20000, 0x001F);
    // 50 ms into the move to 20000, the next set-point arrives while this one is still in
    // progress.
    drive.run(50);
    drive.setPoint(30000, 0x001F);
    EXPECT_TRUE(drive.statusword() & Sw::kBit12) << "a waiting set-point keeps the acknowledge";
    bool stoppedOnFirst = false;
    while (!(drive.statusword() & Sw::kTargetReached) && drive.now() < 5000) {
        drive.run(1);
        // This turns true only if the drive stood still exactly on 20000 at some 1 ms sample
        // before going on to 30000.
        stoppedOnFirst |= drive.getSigned(kPosition, 0) == 20000 && drive.getSigned(kVelocity, 0) == 0;
    }
    EXPECT_TRUE(stoppedOnFirst);
    // Once the waiting set-point is taken up, the acknowledge drops.
    EXPECT_FALSE(drive.statusword() & Sw::kBit12);
    EXPECT_EQ(drive.getSigned(kPosition, 0), 30000);

    // With bit 5 it takes over at once.
    drive.setPoint(200000, 0x001F);
    // After 200 ms the drive is still heading for 200000, and bit 5 in 0x003F makes the new target
    // of 0 apply at once.
    drive.run(200);
    drive.setPoint(0, 0x003F);
    int32_t furthest = 0;
    while (!(drive.statusword() & Sw::kTargetReached) && drive.now() < 20000) {
        drive.run(1);
        furthest = std::max(furthest, drive.getSigned(kPosition, 0));
    }
    // A peak under 50000 shows the drive turned back long before 200000.
    EXPECT_LT(furthest, 50000);
    EXPECT_EQ(drive.getSigned(kPosition, 0), 0);
}

TEST_F(ProcessData, Cia402ProfileVelocityRunsUntilHalted)
{
    Drive drive;
    drive.enable(Cia402Mode::kProfileVelocity);
    EXPECT_EQ(drive.get(kModeDisplay, 0), 3u);
    // An acceleration of 1,000,000 reaches 20000 within about 20 ms, well inside the 100 ms limit.
    drive.profile(0, 1000000, 1000000);
    // The negative speed is stored in the 4-byte object as its two's-complement bits; getSigned
    // reads it back as −20000.
    drive.set(kTargetVelocity, 0, static_cast<uint32_t>(-20000));
    drive.command(0x000F);
    ASSERT_TRUE(drive.runUntilTargetReached(100));
    EXPECT_EQ(drive.getSigned(kVelocity, 0), -20000);
    EXPECT_FALSE(drive.statusword() & Sw::kBit12) << "speed is not zero";

    drive.command(0x010F); // halt
    // Halt, bit 8, brakes the drive until bit 12 reports zero speed, and the drive stays enabled.
    ASSERT_TRUE(drive.runUntil(kStatusword, 0, Sw::kBit12, Sw::kBit12, 100));
    EXPECT_EQ(drive.getSigned(kVelocity, 0), 0);
    EXPECT_EQ(drive.state(), Sw::kOperationEnabled);
    // Clearing halt lets the drive return to the set speed.
    drive.command(0x000F);
    ASSERT_TRUE(drive.runUntilTargetReached(100));
    EXPECT_EQ(drive.getSigned(kVelocity, 0), -20000);
}

TEST_F(ProcessData, Cia402HomingReportsAttainedInterruptedOrError)
{
    AxisSettings settings;
    settings.negativeLimit = -6000;
    Drive drive(settings);
    drive.enable(Cia402Mode::kHoming);
    // Homing method 17, then two speeds in subindices 1 and 2, then a home offset of 1000. The
    // negative limit at −6000 gives the search a switch to find.
    ASSERT_EQ(drive.sdoWrite(at(0x6098), 0, 1, 17), kKdxOk);
    ASSERT_EQ(drive.sdoWrite(at(0x6099), 1, 4, 51200), kKdxOk); // array elements start at 0
    ASSERT_EQ(drive.sdoWrite(at(0x6099), 2, 4, 5120), kKdxOk);
    ASSERT_EQ(drive.sdoWrite(at(0x607C), 0, 4, 1000), kKdxOk);
    const uint32_t modeBits = Sw::kTargetReached | Sw::kBit12 | Sw::kBit13;

    drive.command(0x001F, 20);
    EXPECT_EQ(drive.statusword() & modeBits, 0u) << "in progress";
    drive.command(0x000F); // bit 4 down interrupts
    // Only target-reached, without bit 12, means homing was interrupted, so the drive stops short
    // of the offset.
    ASSERT_TRUE(drive.runUntil(kStatusword, 0, modeBits, Sw::kTargetReached, 1000));
    EXPECT_NE(drive.getSigned(kPosition, 0), 1000);

    drive.command(0x001F);
    // Target-reached plus bit 12 means homing is attained.
    ASSERT_TRUE(drive.runUntil(kStatusword, 0, modeBits, Sw::kTargetReached | Sw::kBit12, 5000));
    EXPECT_EQ(drive.axis().state(), AxisState::StandStill);
    EXPECT_EQ(drive.getSigned(kPosition, 0), 1000) << "the home reads the home offset";
    drive.command(0x000F);

    ASSERT_EQ(drive.sdoWrite(at(0x6098), 0, 1, 15), kKdxOk); // not a method of the drive
    drive.command(0x001F);
    // The refused method shows at once as a homing error.
    EXPECT_EQ(drive.statusword() & modeBits, Sw::kBit13 | Sw::kTargetReached);
}

TEST_F(ProcessData, Cia402LimitSwitchFaultsTheDriveUntilFaultReset)
{
    AxisSettings settings;
    settings.positiveLimit = 3000;
    Drive drive(settings);
    drive.enable(Cia402Mode::kProfileVelocity);
    drive.profile(0, 1000000, 1000000);
    drive.set(kTargetVelocity, 0, 50000);
    drive.command(0x000F);
    // Mask 0x4F with value 0x08 matches the fault state. For example, 0x0218 & 0x004F = 0x0008.
    ASSERT_TRUE(drive.runUntil(kStatusword, 0, 0x4F, 0x08, 1000));
    EXPECT_EQ(drive.state(), Sw::kFault);
    EXPECT_EQ(drive.get(kErrorCode, 0), 0x8612u);
    EXPECT_EQ(drive.get(kInputs, 0) & 2u, 2u) << "positive limit switch";
    EXPECT_TRUE(drive.statusword() & Sw::kInternalLimit);
    // 10 ms of enable operation leave the drive in fault.
    drive.command(0x000F, 10);
    EXPECT_EQ(drive.state(), Sw::kFault) << "enable does not leave a fault";

    // Bit 7, fault reset, clears the fault to switch-on-disabled and clears the error code.
    drive.command(0x008F);
    EXPECT_EQ(drive.state(), Sw::kSwitchOnDisabled);
    EXPECT_EQ(drive.get(kErrorCode, 0), 0u);
    // The negative target is set before enabling, so the drive moves away from the positive
    // switch.
    drive.set(kTargetVelocity, 0, static_cast<uint32_t>(-10000));
    drive.enable(Cia402Mode::kProfileVelocity);
    drive.run(200);
    EXPECT_EQ(drive.axis().state(), AxisState::ContinuousMotion) << "away from the switch";
    EXPECT_EQ(drive.get(kInputs, 0) & 2u, 0u);
}

TEST_F(ProcessData, Cia402QuickStopBrakesThenSwitchesOff)
{
    Drive drive;
    drive.enable(Cia402Mode::kProfileVelocity);
    drive.profile(0, 1000000, 1000000);
    drive.set(kTargetVelocity, 0, 51200);
    drive.command(0x000F);
    ASSERT_TRUE(drive.runUntilTargetReached(100));
    // 51,200 steps/s braked at 512,000 steps/s² takes 0.1 s, about 100 ms.
    ASSERT_EQ(drive.sdoWrite(at(0x6085), 0, 4, 512000), kKdxOk);

    const int64_t stopped = drive.now();
    // Bit 2 low in 0x000B requests a quick stop, and the drive keeps moving while it brakes.
    drive.command(0x000B);
    EXPECT_EQ(drive.state(), Sw::kQuickStopActive);
    EXPECT_GT(drive.getSigned(kVelocity, 0), 0);
    // When the drive stops, it leaves quick-stop-active for switch-on-disabled within the 200 ms
    // limit.
    ASSERT_TRUE(drive.runUntil(kStatusword, 0, Sw::kState, Sw::kSwitchOnDisabled, 200));
    EXPECT_NEAR(drive.now() - stopped, 100, 3) << "braking at the quick stop deceleration";
    EXPECT_EQ(drive.axis().state(), AxisState::Disabled);
}

} // namespace
