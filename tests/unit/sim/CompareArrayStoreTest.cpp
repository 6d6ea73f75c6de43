// The compare module's array store: both channels' compare arrays kept in the EEPROM image
// through 0xF008:07, back after a power cycle where the array compare uses them, and kept
// apart from the parameter store that shares the image.
#include "SimFixture.h"
#include "StoreSequence.h"

#include <utility>
#include <vector>

namespace {

// The QX-3257 of the built-in network.
constexpr uint32_t kQX3257 = 4;
// Network time the array store takes before its status leaves busy. The busy test still reads 1 at
// 3950 ms and 0 at 4000 ms, so every wait in this file advances by this much.
constexpr int64_t kArrayStoreMs = 4000;

// Each channel owns a block of 0x200 objects starting at 0x2000, with one object per array entry.
// The position is at subindex 1 (4 bytes) and the flag at subindex 2 (1 byte); for example,
// channel 1, entry 150 gives 0x2000 + 0x200 + 150 = 0x2296.
uint16_t entryObject(uint16_t channel, uint16_t entry)
{
    return static_cast<uint16_t>(0x2000 + 0x200 * channel + entry);
}

// Writes one entry of kQX3257 and returns only the call's result; the abort code is filled in but
// never looked at.
int16_t write(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
{
    uint32_t abortCode = 0;
    return KDX_SetSdoObject(kQX3257, index, subindex, size, value, &abortCode);
}

struct Entry {
    uint16_t channel;
    uint16_t entry;
    uint32_t position;
    uint32_t flag;
};

class CompareArrayStore : public SimTest {
protected:
    // Virtual time is switched on before the scan, so a store only moves when a test advances the
    // clock. The scan of adapter 1 of the built-in network must find six modules.
    void SetUp() override
    {
        SimTest::SetUp();
        KDXSIM_UseVirtualTime(1);
        ASSERT_EQ(init(1), 6u);
    }

    // Writes the position first and the flag second, each in the entry's own size; a refused write
    // stops the calling test through ASSERT.
    static void put(const Entry& e)
    {
        ASSERT_EQ(write(entryObject(e.channel, e.entry), 1, 4, e.position), kKdxOk);
        ASSERT_EQ(write(entryObject(e.channel, e.entry), 2, 1, e.flag), kKdxOk);
    }
    static std::pair<uint32_t, uint32_t> entry(uint16_t channel, uint16_t entry)
    {
        const uint16_t object = entryObject(channel, entry);
        return {readSdo(kQX3257, object, 1, 4), readSdo(kQX3257, object, 2, 1)};
    }

    // The code word goes to subindex 1, then the trigger subindex is written 0 and then 1, so that
    // a change from 0 to 1 is made. Subindex 7 stores the compare arrays and subindex 4 the
    // parameters, as the tests below use them.
    static void trigger(uint8_t triggerSubindex, uint32_t codeWord = kStoreCodeWord)
    {
        ASSERT_EQ(write(0xF008, 1, 4, codeWord), kKdxOk);
        ASSERT_EQ(write(0xF008, triggerSubindex, 1, 0), kKdxOk);
        ASSERT_EQ(write(0xF008, triggerSubindex, 1, 1), kKdxOk);
    }
    // Subindex 5 holds the outcome of the last trigger: in these tests 0 means done, 1 busy, 2
    // wrong code word and 3 refused in OPERATIONAL.
    static uint32_t status() { return readSdo(kQX3257, 0xF008, 5, 1); }
    // Stores the arrays and waits it out: the status then.
    static uint32_t storeArrays()
    {
        trigger(7);
        KDXSIM_AdvanceTime(kArrayStoreMs);
        return status();
    }

    // KDXSIM_Reset acts as the power cycle; virtual time is switched on again and adapter 1 is
    // rescanned, so the same six modules come back at their positions.
    static void restart()
    {
        KDXSIM_Reset();
        KDXSIM_UseVirtualTime(1);
        init(1);
    }
};

TEST_F(CompareArrayStore, BothChannelsArraysComeBackAfterAPowerCycleAndTheCompareUsesThem)
{
    // Covers both channels, the first entry of each, and the top values a position and a flag take
    // (4294967295 and 255) at entry 199.
    const Entry stored[] = {{0, 0, 1000, 1}, {0, 199, 4294967295u, 255}, {1, 0, 2500, 1}, {1, 150, 123456, 0}};
    for (const Entry& e : stored) put(e);
    ASSERT_EQ(storeArrays(), 0u);
    put({0, 0, 7, 0}); // after the store: lost at the power cycle

    restart();
    for (const Entry& e : stored)
        EXPECT_EQ(entry(e.channel, e.entry), std::make_pair(e.position, e.flag)) << e.channel << "/" << e.entry;
    EXPECT_EQ(entry(1, 1), std::make_pair(0u, 0u)) << "never written: the default";

    // The array compare needs the operation task running. Channel 1's first stored entry holds
    // 2500, so the restored array makes 2500 the next compare position.
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    ASSERT_EQ(KDX_MC_EnableEncArrayCompare(kQX3257, 1), kKdxOk);
    int8_t valid = 0;
    int32_t next = 0;
    ASSERT_EQ(KDX_MC_GetEncNextComparePos(kQX3257, 1, &valid, &next), kKdxOk);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(next, 2500);
}

// The store copies the arrays as they are at the trigger: the entry rewritten to 60/0 while the
// store is busy comes back after the restart as 50/1.
TEST_F(CompareArrayStore, StoreIsBusyForSecondsAndCopiesTheArraysAsTheTriggerFoundThem)
{
    put({1, 5, 50, 1});
    trigger(7);
    put({1, 5, 60, 0});
    KDXSIM_AdvanceTime(kArrayStoreMs - 50); // each transfer takes a millisecond too
    EXPECT_EQ(status(), 1u);
    KDXSIM_AdvanceTime(50);
    EXPECT_EQ(status(), 0u);
    restart();
    EXPECT_EQ(entry(1, 5), std::make_pair(50u, 1u));
}

TEST_F(CompareArrayStore, ArrayAndParameterStoresEachKeepTheirOwnEntriesInTheOneImage)
{
    // The channel 0 end index of the array compare is a parameter.
    const uint16_t endIndex = 0x8001;
    // The factory value is kept so the test can check that it differs from 17, and that the array
    // store leaves the parameter at it after the restart.
    const uint32_t factoryEndIndex = readSdo(kQX3257, endIndex, 0x0B, 2);
    put({0, 3, 333, 1});
    ASSERT_EQ(write(endIndex, 0x0B, 2, 17), kKdxOk);
    ASSERT_NE(factoryEndIndex, 17u);
    ASSERT_EQ(storeArrays(), 0u);
    restart();
    EXPECT_EQ(entry(0, 3), std::make_pair(333u, 1u));
    EXPECT_EQ(readSdo(kQX3257, endIndex, 0x0B, 2), factoryEndIndex) << "the array store keeps no parameter";

    put({0, 3, 444, 0});
    ASSERT_EQ(write(endIndex, 0x0B, 2, 17), kKdxOk);
    // Subindex 4 is the parameter store: it keeps 17, while the 444/0 written to the array entry
    // is lost and the earlier stored 333/1 comes back.
    trigger(4);
    KDXSIM_AdvanceTime(kArrayStoreMs);
    ASSERT_EQ(status(), 0u);
    restart();
    EXPECT_EQ(readSdo(kQX3257, endIndex, 0x0B, 2), 17u);
    EXPECT_EQ(entry(0, 3), std::make_pair(333u, 1u)) << "the parameter store keeps no array, nor drops the stored one";
}

TEST_F(CompareArrayStore, RefusedStoresKeepNothing)
{
    put({0, 0, 1000, 1});
    // With a wrong code word the status turns 2 at once, without waiting out the store time.
    trigger(7, kStoreCodeWord + 1);
    EXPECT_EQ(status(), 2u) << "wrong code word";
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    // The operation task puts the module in OPERATIONAL, where a store with the right code word is
    // refused with 3.
    EXPECT_EQ(storeArrays(), 3u) << "in OPERATIONAL";
    restart();
    // Neither refused store kept the entry, so it reads the default 0/0.
    EXPECT_EQ(entry(0, 0), std::make_pair(0u, 0u));
}

} // namespace
