// The master library's KDX_MC_ functions on a device operation task driven by hand: the
// modules are scanned and reached by SDO through the in-process link, while their process
// images are exchanged directly, one cycle at a time. So the functions' refusals, the SDO
// downloads a job needs before it starts, and the readings all go through the exports.
#include "KdxResult.h"
#include "LittleEndian.h"
#include "ModuleOnCycle.h"
#include "WireBench.h"
#include "WireLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The positions below follow the plug order in SetUp.
constexpr uint32_t kDrive = 0x00314550, kEncoder = 0x00325754, kStepper = 0x00311053;
constexpr uint32_t kDriveAt = 0, kEncoderAt = 1, kStepperAt = 2;

// Each module's cycle, reached as the cyclic task lets the exports reach it.
class HandDrivenTask : public ProcessDataAccess {
public:
    // Returns false for a position beyond the modules. Otherwise it runs the work on that module's
    // cycle and process data.
    bool withSlave(uint32_t position, const std::function<void(SlaveCycle&, SlaveProcessData&)>& work) override
    {
        if (position >= modules.size()) return false;
        work(modules[position]->cycle(), modules[position]->data());
        return true;
    }

    std::vector<std::unique_ptr<ModuleOnCycle>> modules;
};

class MotionExports : public WireBench {
protected:
    void SetUp() override
    {
        WireBench::SetUp();
        // Plugs the modules in kDriveAt, kEncoderAt and kStepperAt order, so each constant is the
        // module's position.
        for (uint32_t productCode : {kDrive, kEncoder, kStepper}) plug(productCode);
        cable();
        WireLibrary& library = theLibrary();
        uint32_t count = 0;
        // The master scans the chain through a link port and must find all three modules.
        ASSERT_EQ(library.master.open(std::make_unique<LinkPort>(chain), count), kKdxOk);
        ASSERT_EQ(count, 3u);
        // Marks adapter 0 as open for the exports, and one mailbox state is created per module.
        // TearDown undoes both.
        library.opened = 0;
        library.mailboxes.assign(count, MailboxState());
    }
    void TearDown() override
    {
        WireLibrary& library = theLibrary();
        // Disconnects the task before the master closes and the bench destroys the modules it
        // wraps.
        library.processData = nullptr;
        library.master.close();
        library.opened.reset();
        library.mailboxes.clear();
        WireBench::TearDown();
    }

    void startTask()
    {
        // Wraps the modules in plug order, so a task index equals a slave position.
        for (auto& module : modules) task.modules.push_back(std::make_unique<ModuleOnCycle>(*module, clock));
        // Until this is set, cyclic exports return kKdxNotOperational, as the first test shows.
        theLibrary().processData = &task;
    }
    // Runs the module's cycles until the axis is in the state, at most limitMs.
    bool runUntilState(uint32_t slave, uint16_t axis, AxisStateCode state, int64_t limitMs)
    {
        return task.modules[slave]->runUntil(
            [&] {
                // Starting at -1 means a failed call can never match the state.
                int8_t now = -1;
                return KDX_MC_GetAxisState(slave, axis, &now) == kKdxOk && now == state;
            },
            limitMs);
    }
    uint32_t objectOf(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size = 4)
    {
        uint8_t bytes[4] = {};
        uint32_t abortCode = 0;
        // Reads the object from the module itself, without the master.
        EXPECT_EQ(modules[slave]->readObject(index, subindex, size, bytes, abortCode), kKdxOk);
        // For example, size 1 reads one byte, as the stepper's homing method check does.
        return littleEndianWord(bytes, size);
    }

    HandDrivenTask task;
};

// The null pointer is refused before the slave range is checked, and an unknown slave before the
// missing task is noticed. Once the task runs, the table checks channel ranges, module types and
// readiness.
TEST_F(MotionExports, RefusedInTheOrderOfTheInProcessNetwork)
{
    int8_t state = 0;
    int32_t count = 0;
    EXPECT_EQ(KDX_MC_GetAxisState(kDriveAt, 0, nullptr), kKdxInvalidParameter);
    EXPECT_EQ(KDX_MC_GetAxisState(3, 0, &state), kKdxInvalidSlave);
    EXPECT_EQ(KDX_MC_GetAxisState(kDriveAt, 0, &state), kKdxNotOperational) << "no task runs";
    EXPECT_EQ(KDX_MC_GetEncCount(kEncoderAt, 0, &count), kKdxNotOperational);
    startTask();
    const struct {
        const char* what;
        int16_t result;
        int16_t expected;
    } cases[] = {
        {"axis of a drive", KDX_MC_GetAxisState(kDriveAt, 3, &state), kKdxOk},
        {"axis beyond", KDX_MC_GetAxisState(kDriveAt, 4, &state), kKdxInvalidChannel},
        {"axis of an encoder module", KDX_MC_AxisStop(kEncoderAt, 0), kKdxSlaveTypeError},
        {"channel of a drive", KDX_MC_GetEncCount(kDriveAt, 0, &count), kKdxSlaveTypeError},
        {"channel beyond", KDX_MC_ResetEncCount(kEncoderAt, 2), kKdxInvalidChannel},
        {"a move while disabled", KDX_MC_AxisMoveAbs(kDriveAt, 0, 5120, 51200, 51200, 100), kKdxAxisNotReady},
        {"a homing method the stepper lacks",
         (KDX_MC_SetAxisServoON(kStepperAt, 0, 1), KDX_MC_AxisHomeStart(kStepperAt, 0, 19, 1, 1, 1, 1, 0, 0, 0.0)),
         kKdxHomeMethodNotSupported},
        {"a compare direction", KDX_MC_EnableEncEquidCompare(kEncoderAt, 0, 2, 0, 10), kKdxInvalidParameter},
    };
    // The cases were evaluated in table order. In the homing row the comma operator turns the
    // servo on first and keeps only the result of the homing start.
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST_F(MotionExports, AMoveTakesItsProfileBySdoAndRunsToItsTarget)
{
    startTask();
    ASSERT_EQ(KDX_MC_SetAxisServoON(kDriveAt, 2, 1), kKdxOk);
    // The three profile values must already sit in 0x7081, 0x7083 and 0x7084 when the call
    // returns, before any cycle runs. The target is 30000.
    ASSERT_EQ(KDX_MC_AxisMoveAbs(kDriveAt, 2, 102400, 1024000, 512000, 30000), kKdxOk);
    EXPECT_EQ(objectOf(kDriveAt, 0x7081, 0), 102400u) << "profile velocity of axis 2";
    EXPECT_EQ(objectOf(kDriveAt, 0x7083, 0), 1024000u);
    EXPECT_EQ(objectOf(kDriveAt, 0x7084, 0), 512000u);
    // The limit of 2000 ms is time on the stepping clock, which moves only as cycles run.
    ASSERT_TRUE(runUntilState(kDriveAt, 2, MC_AS_STANDSTILL, 2000));
    int32_t position = 0, velocity = 1;
    uint16_t inputs = 0;
    ASSERT_EQ(KDX_MC_GetAxisActualPos(kDriveAt, 2, &position), kKdxOk);
    ASSERT_EQ(KDX_MC_GetAxisActualVel(kDriveAt, 2, &velocity), kKdxOk);
    ASSERT_EQ(KDX_MC_GetAxisDI(kDriveAt, 2, &inputs), kKdxOk);
    EXPECT_EQ(position, 30000);
    EXPECT_EQ(velocity, 0);
    // At standstill only the ready bit is set.
    EXPECT_EQ(inputs, 1u << AxisInputBit::kReady);
    // The reset brings the actual position back to 0.
    EXPECT_EQ(KDX_MC_ResetAxisCounter(kDriveAt, 2, 1, 1), kKdxOk);
    EXPECT_EQ(KDX_MC_GetAxisActualPos(kDriveAt, 2, &position), kKdxOk);
    EXPECT_EQ(position, 0);
}

TEST_F(MotionExports, StepperHomingTakesItsMethodAndSpeedsBySdo)
{
    startTask();
    ASSERT_EQ(KDX_MC_SetAxisServoON(kStepperAt, 0, 1), kKdxOk);
    // Method 18 and the first three speeds land in 0x8021 subindices 1 to 4. Subindex 1 is a
    // single byte.
    ASSERT_EQ(KDX_MC_AxisHomeStart(kStepperAt, 0, 18, 512000, 51200, 5120000, 5120000, 0, 0, 0.0), kKdxOk);
    EXPECT_EQ(objectOf(kStepperAt, 0x8021, 1, 1), 18u);
    EXPECT_EQ(objectOf(kStepperAt, 0x8021, 2), 512000u);
    EXPECT_EQ(objectOf(kStepperAt, 0x8021, 3), 51200u);
    EXPECT_EQ(objectOf(kStepperAt, 0x8021, 4), 5120000u);
    ASSERT_TRUE(runUntilState(kStepperAt, 0, MC_AS_STANDSTILL, 10000));
    int32_t position = 1;
    ASSERT_EQ(KDX_MC_GetAxisActualPos(kStepperAt, 0, &position), kKdxOk);
    EXPECT_EQ(position, 0);
    // Exactly one homing completed on the module.
    EXPECT_EQ(modules[kStepperAt]->axes().at(0).completedHomings(), 1u);
}

TEST_F(MotionExports, EncoderChannelsCountAndCompare)
{
    startTask();
    ModuleOnCycle& encoder = *task.modules[kEncoderAt];
    // Runs 500 ms of encoder cycles, which at 2000 counts per second gives at least 1000 counts.
    encoder.run(500);
    int32_t count = 0;
    ASSERT_EQ(KDX_MC_GetEncCount(kEncoderAt, 1, &count), kKdxOk);
    // The export must agree with the module's own encoder at the current time.
    EXPECT_EQ(count, modules[kEncoderAt]->encoders().at(1, encoder.now())->count());
    EXPECT_GE(count, 1000) << "2000 counts per second on channel 1";
    // Direction 0 is accepted where direction 2 was refused, and the first compare position is
    // 1500.
    ASSERT_EQ(KDX_MC_EnableEncEquidCompare(kEncoderAt, 1, 0, 1500, 100), kKdxOk);
    encoder.run(5);
    int8_t valid = 0;
    int32_t position = 0;
    ASSERT_EQ(KDX_MC_GetEncNextComparePos(kEncoderAt, 1, &valid, &position), kKdxOk);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(position, 1500);
    ASSERT_EQ(KDX_MC_ResetEncCount(kEncoderAt, 1), kKdxOk);
    encoder.run(5);
    ASSERT_EQ(KDX_MC_GetEncCount(kEncoderAt, 1, &count), kKdxOk);
    // After the reset only 5 ms run, about 10 counts at 2000 per second, which stays under 20.
    EXPECT_LT(count, 20);
}

} // namespace
