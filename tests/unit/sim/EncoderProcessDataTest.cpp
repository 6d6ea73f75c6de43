// The encoder modules driven only by their process data: counts and index latches with
// their reset, setting the counter, the external latch, and QX-3257's equidistant and array
// compare. The channels run on the module's clock from OPERATIONAL on (1 ms after start()).
#include "ProcessDataModule.h"
#include "StSlaveIdentify.h"

namespace {

class CounterModule : public ProcessDataModule {
public:
    CounterModule() : ProcessDataModule(kProductQX3300)
    {
        start({0x1600, 0x1601, 0x1602, 0x1603}, {0x1A00, 0x1A01, 0x1A02, 0x1A03});
    }
    // Raises a bit of channel 1's outputs for one exchange.
    void pulse(uint8_t subindex)
    {
        set(0x7010, subindex, 1);
        run(1);
        set(0x7010, subindex, 0);
    }
};

TEST_F(ProcessData, CounterChannelCountsLatchesAndIsSet)
{
    CounterModule module; // channel 1: 2000 counts/s, an index pulse every 4000 counts
    module.run(2499);
    EXPECT_EQ(module.getSigned(0x6010, 0x11), 4998);
    EXPECT_EQ(module.getSigned(0x6010, 0x12), 4000) << "latched at the index pulse";
    EXPECT_EQ(module.get(0x6010, 0x13), 1u) << "latch index";
    EXPECT_EQ(module.get(0x6010, 0x01), 1u) << "latch C valid";
    EXPECT_EQ(module.getSigned(0x6000, 0x11), 2499) << "channel 0 counts on its own";

    module.pulse(0x08); // reset latch
    EXPECT_EQ(module.get(0x6010, 0x13), 0u);
    EXPECT_EQ(module.getSigned(0x6010, 0x12), 0);
    EXPECT_EQ(module.get(0x6010, 0x01), 0u);

    module.set(0x7010, 0x11, static_cast<uint32_t>(-100));
    module.set(0x7010, 0x03, 1);
    module.run(1);
    EXPECT_EQ(module.getSigned(0x6010, 0x11), -100);
    EXPECT_EQ(module.get(0x6010, 0x03), 1u) << "set counter done while the bit is held";
    module.set(0x7010, 0x03, 0);
    module.run(500);
    EXPECT_EQ(module.getSigned(0x6010, 0x11), 900);
    EXPECT_EQ(module.get(0x6010, 0x03), 0u);

    // The index latch is armed from power-up; clearing its enable bit disarms it.
    module.set(0x7010, 0x01, 1);
    module.run(1);
    module.set(0x7010, 0x01, 0);
    module.run(4000);
    EXPECT_EQ(module.get(0x6010, 0x13), 0u);
}

class CompareModule : public ProcessDataModule {
public:
    CompareModule() : ProcessDataModule(kProductQX3257)
    {
        start({0x1600, 0x1601, 0x1602, 0x1603}, {0x1A00, 0x1A01, 0x1A02, 0x1A03});
    }
    void pulse(uint8_t subindex)
    {
        set(0x7000, subindex, 1);
        run(1);
        set(0x7000, subindex, 0);
    }
    int32_t count() const { return getSigned(0x6000, 0x11); }
    void runToCount(int32_t count) { run(count - this->count()); } // channel 0: 1000 counts/s
};

TEST_F(ProcessData, CompareChannelRunsEquidistantAndArrayCompare)
{
    CompareModule module;
    module.set(0x7000, 0x12, 500);
    module.set(0x7000, 0x13, 300);
    module.pulse(0x05);
    EXPECT_EQ(module.get(0x6000, 0x04), 1u) << "compare active";
    EXPECT_EQ(module.getSigned(0x6000, 0x16), 500);
    module.runToCount(500);
    EXPECT_EQ(module.getSigned(0x6000, 0x16), 800);
    EXPECT_EQ(module.get(0x6000, 0x05), 1u) << "the output toggled once";
    module.runToCount(800);
    EXPECT_EQ(module.get(0x6000, 0x05), 0u) << "and again";

    ASSERT_EQ(module.sdoWrite(0x2000, 1, 4, 1200), kKdxOk);
    ASSERT_EQ(module.sdoWrite(0x2001, 1, 4, 1300), kKdxOk);
    ASSERT_EQ(module.sdoWrite(0x8001, 0x0B, 2, 1), kKdxOk);
    module.pulse(0x06);
    EXPECT_EQ(module.getSigned(0x6000, 0x16), 1200);
    module.runToCount(1200);
    EXPECT_EQ(module.getSigned(0x6000, 0x16), 1300);
    EXPECT_EQ(module.get(0x6000, 0x06), 0u);
    module.runToCount(1300);
    EXPECT_EQ(module.get(0x6000, 0x04), 0u) << "positions used up";
    EXPECT_EQ(module.get(0x6000, 0x06), 1u) << "array compare done";
}

TEST_F(ProcessData, CompareChannelLatchesTheInputEdgesItIsArmedFor)
{
    CompareModule module; // the latch input rises every 3 s of running time, falls 1 s later
    module.set(0x7000, 0x02, 1);
    module.runToCount(4500);
    EXPECT_EQ(module.getSigned(0x6000, 0x14), 3000);
    EXPECT_EQ(module.getSigned(0x6000, 0x15), 0) << "the falling edge is not armed";
    EXPECT_EQ(module.get(0x6000, 0x02), 1u) << "latch extern valid";
    module.set(0x7000, 0x04, 1);
    module.runToCount(7500);
    EXPECT_EQ(module.getSigned(0x6000, 0x14), 6000);
    EXPECT_EQ(module.getSigned(0x6000, 0x15), 7000);
}

} // namespace
