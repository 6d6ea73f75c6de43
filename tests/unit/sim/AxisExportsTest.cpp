// The axes behind the KDX_MC_ functions: which modules have them, when they answer, how
// they move with the network's clock, and how simnet.xml places their switches.
#include "SimFixture.h"

#include <vector>

namespace {

// State and inputs default to -1 and 0xFFFF, values that none of the tests expect, so a read that
// failed before storing shows up in the checks.
struct AxisReading {
    int32_t position = 0;
    int32_t velocity = 0;
    int8_t state = -1;
    uint16_t inputs = 0xFFFF;
};

// Each of the four reads must return kKdxOk; a failure is recorded, but the reading is still
// returned.
AxisReading readAxis(uint32_t slave, uint16_t axis)
{
    AxisReading reading;
    EXPECT_EQ(KDX_MC_GetAxisActualPos(slave, axis, &reading.position), kKdxOk);
    EXPECT_EQ(KDX_MC_GetAxisActualVel(slave, axis, &reading.velocity), kKdxOk);
    EXPECT_EQ(KDX_MC_GetAxisState(slave, axis, &reading.state), kKdxOk);
    EXPECT_EQ(KDX_MC_GetAxisDI(slave, axis, &reading.inputs), kKdxOk);
    return reading;
}

constexpr int8_t kStandStill = 1;
constexpr int8_t kErrorStop = 2;
constexpr int8_t kDiscreteMotion = 5;
// Bits 5 and 6; once a move ends, only bit 5, 0x0020, remains.
constexpr uint16_t kReadyAndBusy = 0x0060;

class Axes : public SimTest {
protected:
    // The built-in network's segment in OPERATIONAL, on virtual time.
    void SetUp() override
    {
        SimTest::SetUp();
        // With virtual time, the axes move only when KDXSIM_AdvanceTime is called. init(1) must
        // report six modules, addressed below as slaves 0 to 5.
        KDXSIM_UseVirtualTime(1);
        ASSERT_EQ(init(1), 6u);
        ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    }
};

TEST_F(Axes, AnswerOnlyWhileTheOperationTaskRuns)
{
    int8_t state = -1;
    ASSERT_EQ(KDX_MC_SetAxisServoON(0, 0, 1), kKdxOk);
    EXPECT_EQ(readAxis(0, 0).state, kStandStill);

    // Once the task stops, the state read answers kKdxNotOperational, and so do the commands.
    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    EXPECT_EQ(KDX_MC_GetAxisState(0, 0, &state), kKdxNotOperational);
    EXPECT_EQ(KDX_MC_SetAxisServoON(0, 0, 1), kKdxNotOperational);
    EXPECT_EQ(KDX_MC_AxisStop(0, 0), kKdxNotOperational);

    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    const AxisReading after = readAxis(0, 0);
    EXPECT_EQ(after.state, 0) << "the power went off with the process data";
    EXPECT_EQ(after.inputs, 0);
}

TEST_F(Axes, EachMotionModelHasItsAxesAndNoOtherModuleHasAny)
{
    // Slaves 0 to 5 are the modules named beside each row. An axis index the module lacks gives
    // kKdxInvalidChannel, modules without axes give kKdxSlaveTypeError, and slave 6 lies beyond
    // the segment.
    const struct {
        uint32_t slave;
        uint16_t axis;
        int16_t expected;
    } cases[] = {
        {0, 0, kKdxOk}, {0, 1, kKdxInvalidChannel},        // QX-3110
        {1, 3, kKdxOk}, {1, 4, kKdxInvalidChannel},        // QX-3140
        {2, 3, kKdxOk}, {2, 65535, kKdxInvalidChannel},    // QX-3145
        {5, 3, kKdxOk}, {5, 4, kKdxInvalidChannel},        // QX-3148
        {3, 0, kKdxSlaveTypeError}, {4, 0, kKdxSlaveTypeError}, // QX-3300, QX-3257
        {6, 0, kKdxInvalidSlave},
    };
    for (const auto& c : cases) {
        int8_t state = -1;
        EXPECT_EQ(KDX_MC_GetAxisState(c.slave, c.axis, &state), c.expected) << "slave " << c.slave << " axis " << c.axis;
        // A valid axis that is still unpowered refuses the move with kKdxAxisNotReady; otherwise
        // the move fails with the same code as the state query.
        EXPECT_EQ(KDX_MC_AxisMoveVel(c.slave, c.axis, 100, 1000, 1000),
                  c.expected == kKdxOk ? int16_t(kKdxAxisNotReady) : c.expected);
    }
}

TEST_F(Axes, MoveFollowsTheNetworkClock)
{
    ASSERT_EQ(KDX_MC_SetAxisServoON(2, 1, 1), kKdxOk);
    ASSERT_EQ(KDX_MC_AxisMoveAbs(2, 1, 51200, 512000, 512000, 51200), kKdxOk);
    // At 512000 steps/s² the axis needs 0.1 s to reach 51200 steps/s, covering 51200² / (2 ·
    // 512000) = 2560 steps; the next 0.4 s add 20480. The 60-step margin allows for cycle timing.
    KDXSIM_AdvanceTime(500);
    AxisReading moving = readAxis(2, 1);
    EXPECT_NEAR(moving.position, 2560 + 20480, 60);
    EXPECT_EQ(moving.velocity, 51200);
    EXPECT_EQ(moving.state, kDiscreteMotion);
    EXPECT_EQ(moving.inputs, kReadyAndBusy);
    EXPECT_EQ(readAxis(2, 0).position, 0) << "the other axes stay where they are";

    // The whole profile takes 1.1 s: two 2560-step ramps plus 46080 steps cruising for 0.9 s, so
    // by 1.2 s the axis has arrived.
    KDXSIM_AdvanceTime(700);
    const AxisReading arrived = readAxis(2, 1);
    EXPECT_EQ(arrived.position, 51200);
    EXPECT_EQ(arrived.velocity, 0);
    EXPECT_EQ(arrived.state, kStandStill);
    EXPECT_EQ(arrived.inputs, 0x0020);
}

TEST_F(Axes, NoMotionWhileTheOperationTaskIsStopped)
{
    ASSERT_EQ(KDX_MC_SetAxisServoON(1, 2, 1), kKdxOk);
    ASSERT_EQ(KDX_MC_AxisMoveVel(1, 2, -51200, 512000, 512000), kKdxOk);
    // After 300 ms the axis has ramped 2560 steps and then run 0.2 s at 51200 steps/s, 10240 steps
    // more, in the negative direction.
    KDXSIM_AdvanceTime(300);
    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    KDXSIM_AdvanceTime(5000);
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    // Five seconds with the task stopped and five more after restarting must leave the position
    // where the stop left it.
    KDXSIM_AdvanceTime(5000);
    const AxisReading halted = readAxis(1, 2);
    EXPECT_NEAR(halted.position, -(2560 + 10240), 60) << "halted when the task stopped";
    EXPECT_EQ(halted.velocity, 0);
}

TEST_F(Axes, CounterResetAndHomingSetTheZero)
{
    ASSERT_EQ(KDX_MC_SetAxisServoON(0, 0, 1), kKdxOk);
    // 1000 steps is less than the two 2560-step ramps, so this is a short triangular move, long
    // finished after 1 s.
    ASSERT_EQ(KDX_MC_AxisMoveRel(0, 0, 51200, 512000, 512000, 1000), kKdxOk);
    KDXSIM_AdvanceTime(1000);
    ASSERT_EQ(readAxis(0, 0).position, 1000);
    ASSERT_EQ(KDX_MC_ResetAxisCounter(0, 0, 1, 1), kKdxOk);
    EXPECT_EQ(readAxis(0, 0).position, 0);

    // Slave 0 is a QX-3110, whose methods do not include 19.
    EXPECT_EQ(KDX_MC_AxisHomeStart(0, 0, 19, 51200, 5120, 512000, 512000, 0, 0, 0.0), kKdxHomeMethodNotSupported);
    ASSERT_EQ(KDX_MC_AxisHomeStart(0, 0, 17, 512000, 51200, 5120000, 5120000, 0, 0, 0.0), kKdxOk);
    KDXSIM_AdvanceTime(100);
    EXPECT_EQ(readAxis(0, 0).state, 4) << "Homing";
    KDXSIM_AdvanceTime(10000);
    const AxisReading homed = readAxis(0, 0);
    EXPECT_EQ(homed.state, kStandStill);
    EXPECT_EQ(homed.position, 0);
    // The target counts from the new zero next to the negative limit.
    ASSERT_EQ(KDX_MC_AxisMoveAbs(0, 0, 512000, 5120000, 5120000, 2001000), kKdxOk);
    KDXSIM_AdvanceTime(10000);
    EXPECT_NEAR(readAxis(0, 0).position, 2001000, 60) << "home is at the default negative limit, -2000000";
}

// Slave 0 is a QX-3140 whose axis 2 gets a positive limit at 1000. Slave 1 is a QX-3110 whose axis
// 0 has limits at 16 and 2147483647. Unlisted axes keep their defaults.
const char* const kGantry = R"(<SimNetwork><Adapter>
    <Slave model="QX-3140"><Axis index="2" positiveLimit="1000"/></Slave>
    <Slave model="QX-3110"><Axis index="0" negativeLimit="0x10" positiveLimit="0x7FFFFFFF"/></Slave>
  </Adapter></SimNetwork>)";

TEST_F(SimTest, SimnetPlacesTheSwitchesOfEachAxis)
{
    ASSERT_EQ(KDXSIM_LoadNetwork(kGantry), 0) << KDXSIM_LastError();
    KDXSIM_UseVirtualTime(1);
    ASSERT_EQ(init(0), 2u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    for (uint16_t axis : {0, 2}) {
        ASSERT_EQ(KDX_MC_SetAxisServoON(0, axis, 1), kKdxOk);
        // Both axes of slave 0 head for 5000: axis 0 gets there, and axis 2 meets its switch at
        // 1000 on the way.
        ASSERT_EQ(KDX_MC_AxisMoveAbs(0, axis, 51200, 512000, 512000, 5000), kKdxOk);
    }
    KDXSIM_AdvanceTime(1000);
    EXPECT_EQ(readAxis(0, 0).position, 5000) << "default switches";
    const AxisReading limited = readAxis(0, 2);
    EXPECT_EQ(limited.state, kErrorStop);
    EXPECT_EQ(limited.inputs, 0x000A) << "positive limit and error";
    // The margin of 52 is one millisecond of travel at 51200 steps/s, 51.2 steps, past the switch.
    EXPECT_NEAR(limited.position, 1000, 52);

    ASSERT_EQ(KDX_MC_SetAxisServoON(1, 0, 1), kKdxOk);
    // The counter starts at 0, below the negative limit of 16, so bit 0 (negative limit) and bit 5
    // (ready) are set.
    EXPECT_EQ(readAxis(1, 0).inputs, 0x0021) << "on the negative limit, ready";
}

TEST_F(SimTest, ChangedAxisSettingsMakeANewModule)
{
    ASSERT_EQ(KDXSIM_LoadNetwork(kGantry), 0);
    ASSERT_EQ(init(0), 2u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    ASSERT_EQ(KDX_MC_SetAxisServoON(1, 0, 1), kKdxOk);
    // Only slave 0's positive limit changes, from 1000 to 1001; slave 1's description is
    // identical.
    ASSERT_EQ(KDXSIM_LoadNetwork(R"(<SimNetwork><Adapter>
        <Slave model="QX-3140"><Axis index="2" positiveLimit="1001"/></Slave>
        <Slave model="QX-3110"><Axis index="0" negativeLimit="0x10" positiveLimit="0x7FFFFFFF"/></Slave>
      </Adapter></SimNetwork>)"),
              0);
    int8_t state = -1;
    EXPECT_EQ(KDX_MC_GetAxisState(0, 0, &state), kKdxNotOperational) << "newly powered, in INIT";
    EXPECT_EQ(readAxis(1, 0).state, kStandStill) << "the unchanged module kept its state";
}

TEST_F(SimTest, SimnetAxisMistakesAreNamed)
{
    // Messages count Adapter, Slave and Axis elements from 0 in document order. Numbers may be
    // hexadecimal, signed or surrounded by blanks, so "0x3" repeats axis 3. The unstated negative
    // limit defaults to -2000000, which a positiveLimit of -2000000 does not exceed.
    const struct {
        const char* slave;
        const char* error;
    } cases[] = {
        {R"(<Slave model="QX-3110"><Axis index="1"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: index \"1\" is not a number from 0 to 0"},
        {R"(<Slave model="QX-3300"><Axis index="0"/></Slave>)", "Adapter 0, Slave 0, Axis 0: the module has no axes"},
        {R"(<Slave model="QX-3145"><Axis negativeLimit="-5"/></Slave>)", "Adapter 0, Slave 0, Axis 0: no index"},
        {R"(<Slave model="QX-3145"><Axis index="0" speed="5"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: unknown attribute \"speed\""},
        {R"(<Slave model="QX-3148"><Axis index="3"/><Axis index="0x3"/></Slave>)",
         "Adapter 0, Slave 0, Axis 1: axis 3 is described twice"},
        {R"(<Slave model="QX-3140"><Axis index="1" negativeLimit="100" positiveLimit="100"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: negativeLimit 100 is not below positiveLimit 100"},
        {R"(<Slave model="QX-3140"><Axis index="1" positiveLimit="-2000000"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: negativeLimit -2000000 is not below positiveLimit -2000000"},
        {R"(<Slave model="QX-3140"><Axis index="1" homeSwitch="12ab"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: homeSwitch \"12ab\" is not a number from -2147483648 to 2147483647"},
        {R"(<Slave model="QX-3140"><Axis index="1" homeSwitch="2147483648"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: homeSwitch \"2147483648\" is not a number from -2147483648 to 2147483647"},
        {R"(<Slave model="QX-3140"><Axis index="1" stepsPerRevolution="0"/></Slave>)",
         "Adapter 0, Slave 0, Axis 0: stepsPerRevolution \"0\" is not a number from 1 to 2147483647"},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<SimNetwork><Adapter>") + c.slave + "</Adapter></SimNetwork>";
        EXPECT_EQ(KDXSIM_LoadNetwork(xml.c_str()), -1) << c.slave;
        EXPECT_STREQ(KDXSIM_LastError(), c.error);
    }
    // A valid counterpart: blanks around the index, a signed hexadecimal limit, the smallest int32
    // and a leading plus sign are all accepted.
    EXPECT_EQ(KDXSIM_LoadNetwork(R"(<SimNetwork><Adapter><Slave model="QX-3145">
        <Axis index=" 3 " negativeLimit="-0x10" homeSwitch="-2147483648" stepsPerRevolution="+200"/>
        </Slave></Adapter></SimNetwork>)"),
              0)
        << KDXSIM_LastError();
}

} // namespace
