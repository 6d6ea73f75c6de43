// The master's process data against the virtual modules through the in-process link: the
// PDO set-up from the build's tempupload, the refusals of SAFE-OPERATIONAL with their AL
// status codes, the cyclic exchange with its working counters, lost frames and a module gone.
// The task's cycles run here one by one on the test's thread; its thread runs in the wire
// session tests.
#include "DeviceOpTask.h"
#include "EtherCatFrame.h"
#include "KdxResult.h"
#include "MailboxLink.h"
#include "MotionCycle.h"
#include "ProcessDataStart.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// ECAT_RUN_DIR comes from the build. SetUp asserts that this file can be read, so every test here
// needs it.
const std::string kTempupload = ECAT_RUN_DIR "/tempupload";

// What a slave's cycle saw, for the checks.
class RecordingCycle : public SlaveCycle {
public:
    // The task calls this once per cycle, and valid keeps one entry per call, in order.
    void onCycle(SlaveProcessData&, bool inputsValid) override
    {
        valid.push_back(inputsValid);
    }
    std::vector<bool> valid;
};

class ProcessDataOverLink : public MailboxLink {
protected:
    void SetUp() override
    {
        MailboxLink::SetUp();
        // One module is plugged per model of kSixModels, in that order, so slave n below is model
        // n. scan must find all six before the layouts are read.
        for (uint32_t productCode : kSixModels) plug(productCode);
        cable();
        ASSERT_EQ(scan(), 6u);
        std::string error;
        // layouts is filled once here and reused by every call of setUp.
        ASSERT_TRUE(readTempupload(kTempupload, layouts, error)) << error << ": the netinfo target makes it";
    }

    // Set-up, and SAFE-OPERATIONAL when asked.
    void setUp(bool safeOp = true)
    {
        // setUpProcessData fills slaves from the layouts. Tests that call setUp more than once
        // clear slaves first.
        ASSERT_EQ(setUpProcessData(master, states, layouts, slaves), kKdxOk);
        if (safeOp) {
            ASSERT_TRUE(master.requestState(ecat::al::kStateSafeOp, 1000));
        }
    }

    // The task on the slaves set up, each with a recording cycle.
    std::unique_ptr<DeviceOpTask> task()
    {
        // The task takes slaves by move. cycles keeps raw pointers to objects the task then owns,
        // so they are good only while the task lives.
        for (CyclicSlave& slave : slaves) {
            auto cycle = std::make_unique<RecordingCycle>();
            cycles.push_back(cycle.get());
            slave.cycle = std::move(cycle);
        }
        return std::make_unique<DeviceOpTask>(master.exchange(), clock, std::move(slaves), 1000);
    }

    Datagram sendOne(Datagram datagram)
    {
        std::vector<Datagram> frame{std::move(datagram)};
        // This uses EXPECT rather than ASSERT so that a failed exchange still returns the
        // datagram, whose working counter the caller checks.
        EXPECT_TRUE(master.exchange().exchange(frame));
        return frame[0];
    }

    std::map<uint32_t, PlannedLayout> layouts;
    std::vector<CyclicSlave> slaves;
    std::vector<RecordingCycle*> cycles;
    // This is the out-parameter shared by the fixture's SDO writes.
    uint32_t abortCode = 0;
};

TEST_F(ProcessDataOverLink, EveryModelTakesItsTempuploadLayoutWithTheEntriesItMapsItself)
{
    setUp();
    const struct {
        size_t outputs;
        size_t inputs;
    } sizes[] = {{30, 36}, {120, 144}, {44, 68}, {19, 37}, {32, 48}, {44, 68}}; // docs/simnet.md, kSixModels
    ASSERT_EQ(slaves.size(), 6u);
    uint32_t logical = 0;
    for (size_t n = 0; n < 6; ++n) {
        SCOPED_TRACE("slave " + std::to_string(n));
        EXPECT_EQ(slaves[n].data.outputBytes(), sizes[n].outputs);
        EXPECT_EQ(slaves[n].data.inputBytes(), sizes[n].inputs);
        // Each slave starts where the one before it ended: slave 0 at 0, slave 1 at 30 + 36 = 66,
        // slave 2 at 66 + 120 + 144 = 330.
        EXPECT_EQ(slaves[n].logicalStart, logical) << "one range, each slave's outputs then inputs";
        logical += static_cast<uint32_t>(sizes[n].outputs + sizes[n].inputs);
        EXPECT_EQ(modules[n]->alState(), ecat::al::kStateSafeOp);
    }
    // The places are the modules' own: axis Y's objects where tempupload names axis X's, and
    // the home switch where tempupload has a gap.
    const SlaveProcessData& fourAxes = slaves[1].data;
    EXPECT_TRUE(fourAxes.hasInput(0x6120, 0x11)) << "axis Y's actual motor position";
    EXPECT_TRUE(fourAxes.hasOutput(0x7320, 0x01)) << "axis U's execute";
    EXPECT_TRUE(fourAxes.hasInput(0x6020, 0x05)) << "axis X's home switch";
    EXPECT_TRUE(slaves[2].data.hasOutput(0x6840, 0)) << "the CiA 402 drive's second controlword";
    EXPECT_TRUE(slaves[4].data.hasInput(0x6010, 0x11)) << "the second encoder channel's count";

    // This picks the sent mailbox messages whose bytes 9 and 10 hold the object index, low byte
    // first. The size check keeps those two reads in range.
    const auto written = [&](uint16_t object) {
        std::vector<std::vector<uint8_t>> values;
        for (const auto& message : messagesSent())
            if (message.size() >= 12 && message[9] == static_cast<uint8_t>(object) &&
                message[10] == static_cast<uint8_t>(object >> 8))
                values.push_back(message);
        return values;
    };
    // Count 0, each PDO, the count: four PDOs for every model but QX-3140's sixteen.
    EXPECT_EQ(written(0x1C12).size(), 5 * (1 + 4 + 1) + (1 + 16 + 1));
}

TEST_F(ProcessDataOverLink, CycleExchangesTheImageWithTheFullWorkingCounter)
{
    setUp();
    auto running = task();
    // Each slave adds three, because a logical read-write counts 1 for the read and 2 for the
    // write: 6 × 3 = 18.
    EXPECT_EQ(running->expectedWorkingCounter(), 18);
    EXPECT_EQ(running->runCycle(), CycleOutcome::Exchanged) << "SAFE-OP exchanges already";
    ASSERT_TRUE(master.requestState(ecat::al::kStateOp, 1000));

    // The first drive's shutdown command reaches it, and its statusword comes back.
    ASSERT_TRUE(running->withSlave(2, [](SlaveCycle&, SlaveProcessData& data) { data.writeOutput(0x6040, 0, 0x06); }));
    running->runCycle();
    running->runCycle();
    uint64_t statusword = 0;
    running->withSlave(2, [&](SlaveCycle&, SlaveProcessData& data) { statusword = data.input(0x6041, 0); });
    // The mask 0x6F keeps bits 0 to 3, 5 and 6 of the statusword, and 0x21 is bits 0 and 5 set
    // among them.
    EXPECT_EQ(statusword & 0x6F, 0x21u) << "ready to switch on";
    EXPECT_EQ(running->lastWorkingCounter(), 18);
    // There are three entries for the three runCycle calls so far, each with valid inputs.
    EXPECT_EQ(cycles[0]->valid, (std::vector<bool>{true, true, true}));

    const auto sent = decodeFrame(link->sentFrames.back());
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ((*sent)[0].command, ecat::Command::LRW);
    // One LRW datagram carries the whole image: the outputs and inputs of all slaves.
    EXPECT_EQ((*sent)[0].data.size(), running->imageBytes());
}

TEST_F(ProcessDataOverLink, LogicalReadsAndWritesCountOncePerSlaveAndNothingBeforeSafeOp)
{
    setUp(false);
    // The end of the last slave's range is the size of the whole image. With the sizes of the test
    // above that is 66 + 264 + 112 + 56 + 80 + 112 = 690 bytes.
    const size_t bytes =
        slaves.back().logicalStart + slaves.back().data.outputBytes() + slaves.back().data.inputBytes();
    const auto logical = [&](ecat::Command command) {
        // lrw builds the datagram at logical address 0 and only its command is changed, so all
        // three commands cover the same bytes.
        Datagram datagram = lrw(0, std::vector<uint8_t>(bytes));
        datagram.command = command;
        return sendOne(datagram).workingCounter;
    };
    EXPECT_EQ(logical(ecat::Command::LRW), 0) << "PRE-OP: the sync managers do not run";
    ASSERT_TRUE(master.requestState(ecat::al::kStateSafeOp, 1000));
    EXPECT_EQ(logical(ecat::Command::LRW), 18);
    // A logical read alone, or a logical write alone, counts one per slave: 6.
    EXPECT_EQ(logical(ecat::Command::LRD), 6);
    EXPECT_EQ(logical(ecat::Command::LWR), 6);
}

TEST_F(ProcessDataOverLink, SafeOpIsRefusedWithTheModulesCodeForWhatDoesNotFit)
{
    // Each case spoils slave 4 alone, each in a different way. The master's stderr must then name
    // the AL status code the module gives for that case.
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* code;
    } cases[] = {
        {"an RxPDO the module lacks", [this] { write(4, 0x1C12, 1, 2, 0x1700, abortCode); }, "0x0025"},
        {"a TxPDO the module lacks", [this] { write(4, 0x1C13, 1, 2, 0x1B00, abortCode); }, "0x0024"},
        // Slave 4 is a QX-3257: 32 output and 48 input bytes.
        {"sync manager 2 too short", [this] { sendOne(fpwr(0x1005, 0x0812, wordBytes(31))); }, "0x001D"},
        {"sync manager 3 too long", [this] { sendOne(fpwr(0x1005, 0x081A, wordBytes(49))); }, "0x001E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty slave list and a fresh set-up in PRE-OP, so setUp does
        // not build on what the previous case left in the list.
        slaves.clear();
        setUp(false);
        c.spoil();
        // stderr is captured so the refusal message can be searched.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(master.requestState(ecat::al::kStateSafeOp, 1000));
        const std::string refusal = testing::internal::GetCapturedStderr();
        EXPECT_NE(refusal.find(std::string("slave 4 refused SAFE-OP and stays in PRE-OP: AL status code ") + c.code),
                  std::string::npos)
            << refusal;
        EXPECT_EQ(modules[4]->alState(), ecat::al::kStatePreOp);
        // Slave 5 still reaches SAFE-OP, so one slave's refusal leaves the others free to go on.
        EXPECT_EQ(modules[5]->alState(), ecat::al::kStateSafeOp);
    }
}

TEST_F(ProcessDataOverLink, StartFailsWithoutALayoutForEveryModule)
{
    std::unique_ptr<DeviceOpTask> running;
    OpTaskSettings settings;
    settings.tempupload = "no-such-tempupload";
    testing::internal::CaptureStderr();
    // A tempupload that cannot be opened fails the start with kKdxOpenFileFailed and a message
    // naming the path.
    EXPECT_EQ(startDeviceOpTask(master, states, settings, running), kKdxOpenFileFailed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read no-such-tempupload"), std::string::npos);

    // This writes a file in the working directory with a single slave entry, so not every scanned
    // module has process data. The start then fails, and the message names slave 0.
    std::ofstream("partial") << "<EcatNetworkInfo><Slave><ProductCode>3300</ProductCode></Slave></EcatNetworkInfo>";
    settings.tempupload = "partial";
    testing::internal::CaptureStderr();
    EXPECT_EQ(startDeviceOpTask(master, states, settings, running), kKdxNotAllOperational);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "slave 0: tempupload has no process data for product code 0x00311053"),
              std::string::npos);
    // No task is handed out and no module leaves PRE-OP.
    EXPECT_EQ(running, nullptr);
    for (const auto& module : modules) EXPECT_EQ(module->alState(), ecat::al::kStatePreOp);
}

TEST_F(ProcessDataOverLink, LostFrameIsALostCycleAndAModuleGoneEndsTheTask)
{
    setUp();
    ASSERT_TRUE(master.requestState(ecat::al::kStateOp, 1000));
    auto running = task();
    // The link numbers its frames, and with one frame per cycle, sent + 2 is the frame of the
    // second runCycle below. The cycles therefore go exchanged, lost, exchanged.
    const int lostFrame = link->sent + 2;
    link->loseReply = [&](int frame) { return frame == lostFrame; };
    EXPECT_EQ(running->runCycle(), CycleOutcome::Exchanged);
    EXPECT_EQ(running->runCycle(), CycleOutcome::Lost);
    EXPECT_EQ(running->runCycle(), CycleOutcome::Exchanged);
    // Slave 3's cycle saw the lost cycle as invalid inputs and the cycles around it as valid.
    EXPECT_EQ(cycles[3]->valid, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(running->running());

    // A busy machine may hold frames up for a while: that ends nothing.
    link->loseReply = [](int) { return true; };
    // Lost frames do not count toward kShortCyclesToEnd, however many come in a row.
    for (int n = 0; n < 3 * DeviceOpTask::kShortCyclesToEnd; ++n) EXPECT_EQ(running->runCycle(), CycleOutcome::Lost);
    EXPECT_TRUE(running->running());
    link->loseReply = [](int) { return false; };

    // Module 3 leaves the chain and its three counts go missing, so each reply comes back with 15
    // of 18.
    chain.follow({modules[0].get(), modules[1].get(), modules[2].get(), modules[4].get(), modules[5].get()});
    testing::internal::CaptureStderr();
    // The task stays up for kShortCyclesToEnd - 1 short cycles in a row and ends on the next one.
    for (int n = 1; n < DeviceOpTask::kShortCyclesToEnd; ++n) {
        EXPECT_EQ(running->runCycle(), CycleOutcome::ShortCount);
        EXPECT_TRUE(running->running()) << "cycle " << n;
    }
    running->runCycle();
    EXPECT_FALSE(running->running());
    EXPECT_EQ(running->lastWorkingCounter(), 15);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "the device operation task ends: the working counter was 15 of 18 for 10 cycles"),
              std::string::npos);
    // Once the task has ended, withSlave refuses every slave.
    EXPECT_FALSE(running->withSlave(0, [](SlaveCycle&, SlaveProcessData&) {})) << "the KDX_MC_ functions see it";
}

TEST_F(ProcessDataOverLink, LongMoveIsFollowedWithinACycleAndLostFramesAreNoError)
{
    // 50,000 steps/s: 50 steps a cycle. A lost frame leaves the master a cycle behind more.
    const struct {
        const char* what;
        // Losses are chosen by frame number on the link. The lossy case drops each request whose
        // number is a multiple of 100 and each reply whose number leaves 50 when divided by 100.
        // That is one frame in a hundred each way, and never both directions of the same frame.
        std::function<bool(int)> loseRequest, loseReply;
        // The lag allowed is 50 steps, one cycle of motion, without loss, and 100 with loss.
        int32_t allowedLag;
        int32_t target; // the module keeps its position from one case to the next
    } cases[] = {
        {"no loss", [](int) { return false; }, [](int) { return false; }, 50, 100000},
        {"1 % lost each way", [](int frame) { return frame % 100 == 0; }, [](int frame) { return frame % 100 == 50; },
         100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // slaves was moved into the previous case's task, so it is cleared before setUp fills it
        // again.
        slaves.clear();
        setUp();
        ASSERT_TRUE(master.requestState(ecat::al::kStateOp, 1000));
        // Slave 2's cycle is replaced with its model's motion cycle, so the axis below is driven
        // by the task's cycles.
        slaves[2].cycle = makeSlaveCycle(kSixModels[2]);
        DeviceOpTask running(master.exchange(), clock, std::move(slaves), 1000);
        PlcAxis* axis = nullptr;
        running.withSlave(
            2, [&](SlaveCycle& cycle, SlaveProcessData&) { axis = dynamic_cast<MotionCycle&>(cycle).axis(0); });
        ASSERT_NE(axis, nullptr);
        // This runs up to limit cycles of 1 ms on the bench clock, stops early once the axis
        // reaches state, and tells whether it got there.
        const auto cycleUntil = [&](AxisStateCode state, int limit) {
            for (int n = 0; n < limit && axis->state() != state; ++n) {
                clock.sleepMs(1);
                running.runCycle();
            }
            return axis->state() == state;
        };
        axis->switchOn(true);
        ASSERT_TRUE(cycleUntil(MC_AS_STANDSTILL, 100));

        const AxisCommand move = moveCommand(AxisJob::Absolute, c.target, 50000, 1000000, 1000000);
        // The move's parameters go to the module by SDO before the start, while the link still
        // loses nothing.
        for (const SdoParameter& parameter : axis->parameters(move))
            ASSERT_EQ(write(2, parameter.index, parameter.subindex, parameter.size, parameter.value, abortCode),
                      kKdxOk);
        // Loss is switched on only now, so switching on and the SDO writes run without it.
        link->loseRequest = c.loseRequest;
        link->loseReply = c.loseReply;
        ASSERT_EQ(axis->start(move), kKdxOk);
        int32_t worstLag = 0;
        int cycles = 0;
        // The loop runs at least 10 cycles so the move has begun, then for as long as the axis is
        // moving, with a cap of 5000 cycles.
        for (; cycles < 5000 && (cycles < 10 || axis->state() == MC_AS_DISCRETEMOTION); ++cycles) {
            clock.sleepMs(1);
            running.runCycle();
            ASSERT_NE(axis->state(), MC_AS_ERRORSTOP) << "cycle " << cycles;
            // The lag is the distance between the module's actual position and the position the
            // master holds for the axis, and the worst value over the move is kept.
            worstLag = std::max(worstLag, std::abs(modules[2]->axes().at(0).actualPosition() - axis->position()));
        }
        EXPECT_LE(worstLag, c.allowedLag);
        // 100,000 steps at 50,000 steps/s take 2 s, which is 2000 cycles of 1 ms. The second case
        // moves back over the same distance, from 100,000 to 0.
        EXPECT_GT(cycles, 2000) << "100,000 steps at 50,000 steps/s";
        EXPECT_EQ(axis->state(), MC_AS_STANDSTILL);
        EXPECT_EQ(axis->position(), c.target);
        EXPECT_TRUE(running.running());
    }
}

} // namespace
