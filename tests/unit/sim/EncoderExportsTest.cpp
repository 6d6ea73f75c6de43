// The encoder modules' channels through the device library's functions: what each call
// refuses, that channels move with the network clock only while the device operation task
// runs, and their signals from simnet.xml.
#include "SimFixture.h"

#include <functional>

namespace {

// Positions in the built-in network.
constexpr uint32_t kQX3110 = 0;
constexpr uint32_t kQX3300 = 3;
constexpr uint32_t kQX3257 = 4;

// Each test starts without a scan; tests that need the modules operational call startBuiltIn.
class EncoderCalls : public SimTest {
protected:
    // The built-in network scanned and operational, on virtual time.
    void startBuiltIn()
    {
        KDXSIM_UseVirtualTime(1);
        ASSERT_EQ(init(1), 6u);
        // The task puts the scanned modules into OPERATIONAL, which the encoder calls below
        // require.
        ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    }

    static int32_t count(uint32_t slave, uint16_t channel)
    {
        // Outputs start at a marker value, so a call that leaves them untouched shows up as
        // 0x7EADBEEF rather than as a plausible 0.
        int32_t value = 0x7EADBEEF;
        EXPECT_EQ(KDX_MC_GetEncCount(slave, channel, &value), kKdxOk) << "slave " << slave << " channel " << channel;
        return value;
    }

    // Index and count start at markers too. The tests expect index to be the number of index
    // pulses latched and count to be the count at the last one.
    struct Latch {
        int8_t index = 0x55;
        int32_t count = 0x7EADBEEF;
    };
    static Latch latch(uint32_t slave, uint16_t channel)
    {
        Latch value;
        EXPECT_EQ(KDX_MC_GetEncLatchCount(slave, channel, &value.index, &value.count), kKdxOk);
        return value;
    }

    struct NextCompare {
        int8_t valid = 0x55;
        int32_t position = 0x7EADBEEF;
    };
    static NextCompare nextCompare(uint32_t slave, uint16_t channel)
    {
        NextCompare value;
        EXPECT_EQ(KDX_MC_GetEncNextComparePos(slave, channel, &value.valid, &value.position), kKdxOk);
        return value;
    }
};

TEST_F(EncoderCalls, AreRefusedOutsideOperationalOnOtherModelsAndBeyondTheChannels)
{
    int32_t value = 0;
    ASSERT_EQ(init(1), 6u);
    // After the scan the modules are PRE-OPERATIONAL, and the state is checked before the model,
    // so even kQX3110 answers kKdxNotOperational.
    EXPECT_EQ(KDX_MC_GetEncCount(kQX3300, 0, &value), kKdxNotOperational) << "PRE-OPERATIONAL after the scan";
    EXPECT_EQ(KDX_MC_EnableEncLatch(kQX3110, 0, 1), kKdxNotOperational) << "the state is checked first";

    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    // kQX3300 has channels 0 to 2 and kQX3257 channels 0 and 1. A null output, and a direction
    // other than 0 or 1, are invalid parameters.
    const struct {
        const char* what;
        std::function<int16_t()> call;
        int16_t expected;
    } cases[] = {
        {"motion module", [&] { return KDX_MC_GetEncCount(kQX3110, 0, &value); }, kKdxSlaveTypeError},
        {"QX-3300 channel 2", [&] { return KDX_MC_GetEncCount(kQX3300, 2, &value); }, kKdxOk},
        {"QX-3300 channel 3", [&] { return KDX_MC_ResetEncCount(kQX3300, 3); }, kKdxInvalidChannel},
        {"QX-3257 channel 1", [&] { return KDX_MC_EnableEncArrayCompare(kQX3257, 1); }, kKdxOk},
        {"QX-3257 channel 2", [&] { return KDX_MC_EnableEncExLatch(kQX3257, 2, 1); }, kKdxInvalidChannel},
        {"channel 65535", [&] { return KDX_MC_GetEncExLatchCount(kQX3257, 65535, &value, &value); },
         kKdxInvalidChannel},
        {"null latch index", [&] { return KDX_MC_GetEncLatchCount(kQX3300, 0, nullptr, &value); },
         kKdxInvalidParameter},
        {"direction 2", [&] { return KDX_MC_EnableEncEquidCompare(kQX3257, 0, 2, 0, 10); }, kKdxInvalidParameter},
        {"direction -1", [&] { return KDX_MC_EnableEncEquidCompare(kQX3257, 0, -1, 0, 10); }, kKdxInvalidParameter},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;

    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    // Once the task stops, encoder calls are refused again with kKdxNotOperational.
    EXPECT_EQ(KDX_MC_GetEncCount(kQX3257, 0, &value), kKdxNotOperational);
}

TEST_F(EncoderCalls, ChannelsCountOnlyWhileTheOperationTaskRuns)
{
    KDXSIM_UseVirtualTime(1);
    ASSERT_EQ(init(1), 6u);
    // The 5 s before the task starts do not count: after 1.5 s of running, channel 0 holds 1500 at
    // 1000 counts/s.
    KDXSIM_AdvanceTime(5000);
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    KDXSIM_AdvanceTime(1500);
    EXPECT_EQ(count(kQX3300, 0), 1500) << "default: 1000 counts/s on channel 0";
    EXPECT_EQ(count(kQX3300, 2), 4500) << "3000 counts/s on channel 2";
    // kQX3257's channel 1 runs at 2000 counts/s, so 1.5 s give 3000.
    EXPECT_EQ(count(kQX3257, 1), 3000);

    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    KDXSIM_AdvanceTime(60000);
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    KDXSIM_AdvanceTime(100);
    EXPECT_EQ(count(kQX3300, 0), 1600) << "the minute in PRE-OPERATIONAL did not count";

    // A rescan stops the task, and restarting it at once adds no time, so the count still reads
    // 1600.
    ASSERT_EQ(init(1), 6u);
    KDXSIM_AdvanceTime(1000);
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    EXPECT_EQ(count(kQX3300, 0), 1600) << "a new scan stops the task; the module keeps its count";
}

TEST_F(EncoderCalls, ResetsAndLatchesThroughTheLibrary)
{
    startBuiltIn();
    // Channel 0 gives an index pulse every 4000 counts at 1000 counts/s, so 9 s give pulses at
    // 4000 and 8000, and the latch holds 8000.
    KDXSIM_AdvanceTime(9000);
    Latch latched = latch(kQX3300, 0);
    EXPECT_EQ(latched.index, 2) << "index pulses at 4000 and 8000: the latch is armed from power-up";
    EXPECT_EQ(latched.count, 8000);

    ASSERT_EQ(KDX_MC_ResetEncLatchCount(kQX3300, 0), kKdxOk);
    latched = latch(kQX3300, 0);
    EXPECT_EQ(latched.index, 0);
    EXPECT_EQ(latched.count, 0);
    EXPECT_EQ(count(kQX3300, 0), 9000) << "the latch reset leaves the count";
    ASSERT_EQ(KDX_MC_ResetEncCount(kQX3300, 0), kKdxOk);
    EXPECT_EQ(count(kQX3300, 0), 0);
    // Channel 1 runs at 2000 counts/s, so 9 s give 18000, untouched by channel 0's reset.
    EXPECT_EQ(count(kQX3300, 1), 18000) << "only the addressed channel";

    ASSERT_EQ(KDX_MC_EnableEncLatch(kQX3300, 0, 0), kKdxOk);
    KDXSIM_AdvanceTime(4000);
    // Once the latch is disabled, no index pulse is latched in the next 4 s, so index stays at the
    // 0 of the reset.
    EXPECT_EQ(latch(kQX3300, 0).index, 0) << "disabled";

    int32_t rising = 1, falling = 1;
    // Before the external latch is enabled, both edges read 0.
    ASSERT_EQ(KDX_MC_GetEncExLatchCount(kQX3257, 0, &rising, &falling), kKdxOk);
    EXPECT_EQ(rising, 0);
    EXPECT_EQ(falling, 0);
    ASSERT_EQ(KDX_MC_EnableEncExLatch(kQX3257, 0, 1), kKdxOk);
    KDXSIM_AdvanceTime(3500); // running 16.5 s: the input rose at 15 s and fell at 16 s
    ASSERT_EQ(KDX_MC_GetEncExLatchCount(kQX3257, 0, &rising, &falling), kKdxOk);
    EXPECT_EQ(rising, 15000);
    EXPECT_EQ(falling, 16000);
}

TEST_F(EncoderCalls, EquidistantCompareAdvancesWithTheCount)
{
    startBuiltIn();
    EXPECT_EQ(nextCompare(kQX3257, 1).valid, 0) << "no compare before one is started";
    // Direction 0 with start 500 and step 0x10 (16) gives 500 as the first position. At count 600,
    // the next point of the grid 500 + 16k above 600 is 500 + 7 × 16 = 612.
    ASSERT_EQ(KDX_MC_EnableEncEquidCompare(kQX3257, 1, 0, 500, 0x10), kKdxOk);
    NextCompare next = nextCompare(kQX3257, 1);
    EXPECT_EQ(next.valid, 1);
    EXPECT_EQ(next.position, 500);
    KDXSIM_AdvanceTime(300); // channel 1 at 2000 counts/s: count 600
    EXPECT_EQ(nextCompare(kQX3257, 1).position, 612);
    EXPECT_EQ(nextCompare(kQX3257, 0).valid, 0) << "the other channel compares nothing";

    // Direction 1 starts at 700 with step 100. At count 800, 700 was passed, so the next position
    // lies one step behind, at 600.
    ASSERT_EQ(KDX_MC_EnableEncEquidCompare(kQX3257, 1, 1, 700, 100), kKdxOk);
    KDXSIM_AdvanceTime(100); // count 800
    next = nextCompare(kQX3257, 1);
    EXPECT_EQ(next.valid, 1);
    EXPECT_EQ(next.position, 600) << "700 was met; the negative direction's next position lies behind";
}

// The compare arrays are objects of the module's dictionary; without them the array
// compare finds no end index and compares nothing.
TEST_F(EncoderCalls, ArrayCompareUsesTheEntriesWrittenBySdo)
{
    startBuiltIn();
    uint32_t abortCode = 0;
    // 0x8011:0B is channel 1's end index (channel 0's is at 0x8001), set to 2 so that entries 0 to
    // 2 take part. The positions go to 0x2200 to 0x2202, channel 1's block.
    ASSERT_EQ(KDX_SetSdoObject(kQX3257, 0x8011, 0x0B, 2, 2, &abortCode), kKdxOk);
    const int32_t positions[] = {100, 300, -5};
    for (uint16_t entry = 0; entry < 3; ++entry)
        ASSERT_EQ(KDX_SetSdoObject(kQX3257, 0x2200 + entry, 1, 4, static_cast<uint32_t>(positions[entry]), &abortCode),
                  kKdxOk);
    ASSERT_EQ(KDX_MC_EnableEncArrayCompare(kQX3257, 1), kKdxOk);
    EXPECT_EQ(nextCompare(kQX3257, 1).position, 100);
    KDXSIM_AdvanceTime(100); // count 200
    // At count 200 the entry at 100 has been met, so the next is 300.
    EXPECT_EQ(nextCompare(kQX3257, 1).position, 300);
    // Entry 1 is rewritten to 250 while the compare runs; by count 300 the compare has gone on to
    // entry 2 at -5, which it reports valid.
    ASSERT_EQ(KDX_SetSdoObject(kQX3257, 0x2201, 1, 4, 250, &abortCode), kKdxOk);
    KDXSIM_AdvanceTime(50); // count 300
    const NextCompare next = nextCompare(kQX3257, 1);
    EXPECT_EQ(next.valid, 1) << "entry 2 at -5 lies behind";
    EXPECT_EQ(next.position, -5);
}

TEST_F(EncoderCalls, SignalsComeFromSimnet)
{
    // Channel 1 counts down 250 per second, with an index pulse every 100 counts and an input of
    // period 400 ms, high for 0x64 ms written in hex. kQX3300's channel 2 is held at 0.
    writeSimnet(R"(<SimNetwork><Adapter>
        <Slave model="QX-3257">
          <Encoder channel="1" countsPerSecond="-250" indexEvery="100" inputPeriodMs="400" inputHighMs="0x64"/>
        </Slave>
        <Slave model="QX-3300"><Encoder channel="2" countsPerSecond="0"/></Slave>
      </Adapter></SimNetwork>)");
    KDXSIM_UseVirtualTime(1);
    ASSERT_EQ(init(0), 2u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    ASSERT_EQ(KDX_MC_EnableEncExLatch(0, 1, 1), kKdxOk);
    // After 1000 ms at -250 counts/s, the edges read are the rise at 800 ms (count -200) and the
    // fall at 900 ms (count -225).
    KDXSIM_AdvanceTime(1000);
    EXPECT_EQ(count(0, 0), 1000) << "an unnamed channel keeps its default";
    EXPECT_EQ(count(0, 1), -250);
    const Latch latched = latch(0, 1);
    EXPECT_EQ(latched.index, 2) << "pulses at -100 and -200";
    EXPECT_EQ(latched.count, -200);
    int32_t rising = 0, falling = 0;
    ASSERT_EQ(KDX_MC_GetEncExLatchCount(0, 1, &rising, &falling), kKdxOk);
    EXPECT_EQ(rising, -200) << "rose at 800 ms";
    EXPECT_EQ(falling, -225) << "fell at 900 ms";
    EXPECT_EQ(count(1, 2), 0);
    EXPECT_EQ(count(1, 1), 2000) << "the default of channel 1";
}

TEST_F(EncoderCalls, ChangedSignalIsANewModuleAndAnUnchangedOneKeepsCounting)
{
    // Reloading a network while running keeps a module whose line is unchanged, and it keeps
    // counting. A changed encoder line makes a new module, freshly powered and in INIT.
    const char* const before = R"(<SimNetwork><Adapter>
        <Slave model="QX-3300"/><Slave model="QX-3257"><Encoder channel="0" countsPerSecond="10"/></Slave>
      </Adapter></SimNetwork>)";
    const char* const after = R"(<SimNetwork><Adapter>
        <Slave model="QX-3300"/><Slave model="QX-3257"><Encoder channel="0" countsPerSecond="20"/></Slave>
      </Adapter></SimNetwork>)";
    KDXSIM_UseVirtualTime(1);
    ASSERT_EQ(KDXSIM_LoadNetwork(before), 0);
    ASSERT_EQ(init(0), 2u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    KDXSIM_AdvanceTime(1000);
    ASSERT_EQ(KDXSIM_LoadNetwork(after), 0) << KDXSIM_LastError();
    KDXSIM_AdvanceTime(1000);
    // Two seconds at channel 0's default 1000 counts/s, counted across the reload, give 2000.
    EXPECT_EQ(count(0, 0), 2000) << "unchanged line, same module, still running";
    int32_t value = 0;
    EXPECT_EQ(KDX_MC_GetEncCount(1, 0, &value), kKdxNotOperational) << "newly powered, in INIT";
}

TEST_F(SimTest, SimnetRefusesEncodersItCannotUse)
{
    // Each error names the adapter, slave and encoder positions. The channel is also accepted in
    // hex, so "0x1" repeats channel 1, and 3000 is the input period used when none is given.
    const struct {
        const char* slave;
        const char* error;
    } cases[] = {
        {R"(<Slave model="QX-3110"><Encoder channel="0"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: the model has no encoder channels"},
        {R"(<Slave model="QX-3300"><Encoder channel="3"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: channel \"3\" is not a number from 0 to 2"},
        {R"(<Slave model="QX-3257"><Encoder countsPerSecond="5"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: no channel"},
        {R"(<Slave model="QX-3257"><Encoder channel="1"/><Encoder channel="0x1"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 1: channel 1 is described twice"},
        {R"(<Slave model="QX-3257"><Encoder channel="0" rate="5"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: unknown attribute \"rate\""},
        {R"(<Slave model="QX-3257"><Encoder channel="0" countsPerSecond="-1000001"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: countsPerSecond \"-1000001\" is not a number from -1000000 to 1000000"},
        {R"(<Slave model="QX-3257"><Encoder channel="0" indexEvery="-1"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: indexEvery \"-1\" is not a number from 0 to 1000000000"},
        {R"(<Slave model="QX-3257"><Encoder channel="0" inputPeriodMs="1000"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: inputHighMs must be at least 1 and less than inputPeriodMs (1000)"},
        {R"(<Slave model="QX-3257"><Encoder channel="0" inputHighMs="0"/></Slave>)",
         "Adapter 0, Slave 0, Encoder 0: inputHighMs must be at least 1 and less than inputPeriodMs (3000)"},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<SimNetwork><Adapter>") + c.slave + "</Adapter></SimNetwork>";
        EXPECT_EQ(KDXSIM_LoadNetwork(xml.c_str()), -1) << c.slave;
        EXPECT_STREQ(KDXSIM_LastError(), c.error);
    }
    // With a period of 0 the input never switches, so a high time of 0 is accepted.
    EXPECT_EQ(KDXSIM_LoadNetwork(R"(<SimNetwork><Adapter><Slave model="QX-3257">
        <Encoder channel="0" inputPeriodMs="0" inputHighMs="0"/></Slave></Adapter></SimNetwork>)"),
              0)
        << "an input that never switches needs no high time";
}

} // namespace
