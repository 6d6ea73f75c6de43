// The master's encoder channels reading and commanding the virtual encoder modules through
// their process data: counts, the index and external latches, resets, the compares, and the
// refusals. Each case checks the master's readings against the module's own channel at the
// time of the last exchange.
#include "KdxResult.h"
#include "ModuleOnCycle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Product codes passed to defaultSlave for the two encoder models.
constexpr uint32_t kWithCompare = 0x00325754, kWithoutCompare = 0x00000CE4;

struct ChannelCase {
    const char* name;
    uint32_t productCode;
    uint16_t channel;
};

// The channels are 1 and 2, so the channel index is never 0 in these cases.
const ChannelCase kChannelCases[] = {{"WithCompare", kWithCompare, 1}, {"WithoutCompare", kWithoutCompare, 2}};

class ChannelOnCycle : public ::testing::TestWithParam<ChannelCase> {
protected:
    // At the default 10000 counts/s, an index every 1000 counts comes every 100 ms. The external
    // input is high for 100 ms of every 300 ms.
    std::unique_ptr<ModuleOnCycle> module(int32_t countsPerSecond = 10000)
    {
        SlaveDescription description = defaultSlave(GetParam().productCode);
        EncoderSignal& signal = description.encoders.at(GetParam().channel);
        signal.countsPerSecond = countsPerSecond;
        signal.indexEvery = 1000;
        signal.inputPeriodMs = 300;
        signal.inputHighMs = 100;
        return std::make_unique<ModuleOnCycle>(description);
    }
    uint16_t channel() const { return GetParam().channel; }
    // Reads the module's own channel at the module's current time, for comparison with what the
    // master received.
    const EncoderChannel& own(ModuleOnCycle& module) { return *module.slave().encoders().at(channel(), module.now()); }

    int32_t count(ModuleOnCycle& module)
    {
        int32_t value = 0;
        // A refused read is reported here and then gives 0.
        EXPECT_EQ(module.encoders().count(channel(), value), kKdxOk);
        return value;
    }
    void expectLatchAsTheModule(ModuleOnCycle& module)
    {
        int8_t index = 0;
        int32_t latched = 0;
        ASSERT_EQ(module.encoders().latch(channel(), index, latched), kKdxOk);
        EXPECT_EQ(index, own(module).latchIndex());
        EXPECT_EQ(latched, own(module).latchedCount());
    }
};

std::string caseName(const ::testing::TestParamInfo<ChannelCase>& info) { return info.param.name; }

TEST_P(ChannelOnCycle, CountAndIndexLatchAreTheModules)
{
    auto encoder = module();
    // After 1050 ms, index pulses have come at 100, 200 … 1000 ms, so the latch index is 10.
    encoder->run(1050);
    EXPECT_EQ(count(*encoder), own(*encoder).count());
    EXPECT_GE(count(*encoder), 10000);
    expectLatchAsTheModule(*encoder);
    EXPECT_EQ(own(*encoder).latchIndex(), 10) << "armed from power-up";

    ASSERT_EQ(encoder->encoders().enableLatch(channel(), false), kKdxOk);
    encoder->run(500);
    EXPECT_EQ(own(*encoder).latchIndex(), 10) << "disarmed";
    ASSERT_EQ(encoder->encoders().enableLatch(channel(), true), kKdxOk);
    encoder->run(500);
    // Re-armed from 1550 to 2050 ms, five more index pulses (1600 … 2000) raise the index from 10
    // to 15.
    EXPECT_EQ(own(*encoder).latchIndex(), 15) << "armed again";
    expectLatchAsTheModule(*encoder);
}

TEST_P(ChannelOnCycle, ResetsZeroTheCountAndTheLatch)
{
    auto encoder = module();
    // Every third exchange is lost while the resets are issued. Lost exchanges are switched off
    // for one last cycle so the master's reading is fresh before the comparison.
    encoder->loseEvery(3);
    encoder->run(2000);
    ASSERT_EQ(encoder->encoders().resetCount(channel()), kKdxOk);
    ASSERT_EQ(encoder->encoders().resetLatch(channel()), kKdxOk);
    encoder->run(10);
    encoder->loseEvery(0);
    encoder->run(1);
    // At 10000 counts/s the 11 ms since the reset give about 110 counts, well under 200.
    EXPECT_LT(count(*encoder), 200) << "counted from 0 again";
    EXPECT_EQ(count(*encoder), own(*encoder).count());
    EXPECT_EQ(own(*encoder).latchIndex(), 0);
    expectLatchAsTheModule(*encoder);
    encoder->run(1000);
    // 1000 ms later the latch index is 10, not higher, which shows the reset did not repeat.
    EXPECT_EQ(own(*encoder).latchIndex(), 10) << "the reset happened once";
}

TEST_P(ChannelOnCycle, ExternalLatchTakesBothEdgesWhenArmed)
{
    auto encoder = module();
    encoder->run(400);
    EXPECT_EQ(own(*encoder).risingEdgeCount(), 0) << "disarmed at power-up";
    ASSERT_EQ(encoder->encoders().enableExternalLatch(channel(), true), kKdxOk);
    encoder->run(1000);
    EXPECT_NE(own(*encoder).risingEdgeCount(), 0);
    // With 10000 counts/s and 100 ms high, each falling edge is 1000 counts after its rising edge.
    EXPECT_EQ(own(*encoder).fallingEdgeCount() - own(*encoder).risingEdgeCount(), 1000) << "100 ms high";
    // Both start at 1, so the model without latch values must write the 0s itself.
    int32_t rising = 1, falling = 1;
    ASSERT_EQ(encoder->encoders().externalLatch(channel(), rising, falling), kKdxOk);
    if (GetParam().productCode == kWithCompare) {
        EXPECT_EQ(rising, own(*encoder).risingEdgeCount());
        EXPECT_EQ(falling, own(*encoder).fallingEdgeCount());
    } else {
        EXPECT_EQ(rising, 0) << "the module carries no latch values";
        EXPECT_EQ(falling, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ChannelOnCycle, ::testing::ValuesIn(kChannelCases), caseName);

struct CompareCase {
    const char* what;
    int32_t countsPerSecond;
    int8_t direction;
    int32_t interval;
};

TEST(EncoderCompare, EquidistantPositionsFollowTheCount)
{
    const CompareCase cases[] = {
        {"upward", 10000, 0, 200}, {"downward", -10000, 1, 300}, {"one position", 10000, 0, 0}};
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        SlaveDescription description = defaultSlave(kWithCompare);
        description.encoders.at(1).countsPerSecond = c.countsPerSecond;
        ModuleOnCycle encoder(description);
        encoder.run(100);
        int32_t now = 0;
        ASSERT_EQ(encoder.encoders().count(1, now), kKdxOk);
        // The first position is set 500 counts ahead of the count in the direction of motion.
        const int32_t first = now + (c.direction == 0 ? 500 : -500);
        ASSERT_EQ(encoder.encoders().startEquidistantCompare(1, c.direction, first, c.interval), kKdxOk);
        encoder.run(5);
        int8_t valid = 0;
        int32_t position = 0;
        ASSERT_EQ(encoder.encoders().nextComparePosition(1, valid, position), kKdxOk);
        EXPECT_EQ(valid, 1);
        EXPECT_EQ(position, first);
        encoder.run(100);
        ASSERT_EQ(encoder.encoders().nextComparePosition(1, valid, position), kKdxOk);
        const std::optional<int32_t> own = encoder.slave().encoders().at(1, encoder.now())->nextComparePosition();
        EXPECT_EQ(valid, own ? 1 : 0);
        EXPECT_EQ(position, own.value_or(0));
        EXPECT_EQ(valid, c.interval == 0 ? 0 : 1) << "a single position is used up";
        if (c.interval != 0) {
            // About 1050 counts pass in the 105 ms since now was read. Upward, first, +200 and
            // +400 are passed, so next is first+600 (3·200). Downward, first and -300 are passed,
            // so next is first-600 (-2·300).
            EXPECT_EQ(position, first + (c.direction == 0 ? 3 : -2) * c.interval);
        }
    }
}

TEST(EncoderCompare, ArrayComparesTheChannelsEntriesInOrder)
{
    SlaveDescription description = defaultSlave(kWithCompare);
    description.encoders.at(1).countsPerSecond = 10000;
    ModuleOnCycle encoder(description);
    const int32_t positions[] = {300, 450, 600};
    // The three positions go to consecutive objects from 0x2200 before the array compare starts.
    for (uint8_t i = 0; i < 3; ++i)
        ASSERT_EQ(encoder.sdoWrite(static_cast<uint16_t>(0x2200 + i), 1, 4, static_cast<uint32_t>(positions[i])),
                  kKdxOk);
    ASSERT_EQ(encoder.sdoWrite(0x8011, 0x0B, 2, 2), kKdxOk);
    ASSERT_EQ(encoder.encoders().startArrayCompare(1), kKdxOk);
    int8_t valid = 0;
    int32_t position = 0;
    const struct {
        int64_t at;
        int8_t valid;
        int32_t position;
    } steps[] = {{10, 1, 300}, {35, 1, 450}, {50, 1, 600}, {70, 0, 0}};
    for (const auto& step : steps) {
        // The cycle count is derived from now(), so each step lands at its own time whatever the
        // previous step ran.
        encoder.run(step.at - (encoder.now() - 1));
        SCOPED_TRACE("at " + std::to_string(encoder.now()) + " ms");
        ASSERT_EQ(encoder.encoders().nextComparePosition(1, valid, position), kKdxOk);
        EXPECT_EQ(valid, step.valid);
        EXPECT_EQ(position, step.position);
    }
}

TEST(EncoderRefusals, ChannelsDirectionsAndModelsWithoutCompare)
{
    ModuleOnCycle withCompare(defaultSlave(kWithCompare));
    ModuleOnCycle withoutCompare(defaultSlave(kWithoutCompare));
    int32_t value = 0;
    int8_t valid = 1;
    // The model with compare has no channel 2, while the other model has one; channel 3 is refused
    // on the model without compare.
    EXPECT_EQ(withCompare.encoders().count(2, value), kKdxInvalidChannel);
    EXPECT_EQ(withoutCompare.encoders().count(2, value), kKdxOk);
    EXPECT_EQ(withoutCompare.encoders().resetLatch(3), kKdxInvalidChannel);
    // Only directions 0 and 1 are accepted.
    EXPECT_EQ(withCompare.encoders().startEquidistantCompare(0, 2, 0, 10), kKdxInvalidParameter);
    EXPECT_EQ(withCompare.encoders().startEquidistantCompare(0, -1, 0, 10), kKdxInvalidParameter);
    EXPECT_EQ(withoutCompare.encoders().startEquidistantCompare(0, 0, 0, 10), kKdxSlaveTypeError);
    EXPECT_EQ(withoutCompare.encoders().startArrayCompare(0), kKdxSlaveTypeError);
    // The model without compare still answers this query; valid starts at 1, so the 0 is written
    // by the call.
    EXPECT_EQ(withoutCompare.encoders().nextComparePosition(0, valid, value), kKdxOk);
    EXPECT_EQ(valid, 0);
}

} // namespace
