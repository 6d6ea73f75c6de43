// The encoder channel model on its own: count, index latch, external latch and position
// compare as functions of running time, with a compare table that the test controls.
#include "CompareTable.h"
#include "EncoderChannel.h"
#include "EncoderChannels.h"
#include "KdxResult.h"
#include "PositionCompare.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Compare table backed by two maps that the tests fill and may change while a compare runs. Any
// key left out reads as std::nullopt, which is how the tests model an entry or end index that
// cannot be read.
class FakeTable : public CompareTable {
public:
    std::map<std::pair<uint16_t, uint16_t>, int32_t> positions; // (channel, entry) -> position
    std::map<uint16_t, uint16_t> endIndices;                    // channel -> end index

    std::optional<int32_t> position(uint16_t channel, uint16_t entry) const override
    {
        const auto found = positions.find({channel, entry});
        if (found == positions.end()) return std::nullopt;
        return found->second;
    }
    std::optional<uint16_t> endIndex(uint16_t channel) const override
    {
        const auto found = endIndices.find(channel);
        if (found == endIndices.end()) return std::nullopt;
        return found->second;
    }
};

// Only the rate is required. Index spacing, latch input period and high time default to 0, as the
// tests that only count leave them.
EncoderSignal signal(int32_t countsPerSecond, uint32_t indexEvery = 0, uint32_t inputPeriodMs = 0,
                     uint32_t inputHighMs = 0)
{
    return EncoderSignal{countsPerSecond, indexEvery, inputPeriodMs, inputHighMs};
}

// --- Equidistant compare -------------------------------------------------------------------

struct Move {
    // Count the compare is driven to, either by passing over the counts in between or, with jump,
    // by setting it directly.
    int64_t count;
    bool jump = false; // set without moving, as a count reset does
};

// One table row: the compare starts at startCount with first and interval in the given direction
// and runs the moves in order. It must then have met reached positions and still have next ahead,
// or nothing left.
struct EquidistantCase {
    const char* what;
    int64_t startCount;
    bool negative;
    int32_t first;
    int32_t interval;
    std::vector<Move> moves;
    uint64_t reached;
    std::optional<int32_t> next;
};

// Worked example: "up over three positions" moves 0 to 250, meets 0, 100 and 200, and leaves 300
// next. In the positive direction next is first plus interval whichever way the count travels, so
// -10 met going down leaves 90. The negative direction subtracts the interval instead. A jump from
// 100 to 0 passes 50 without meeting it; a later move from 0 to 60 does. A zero-length move onto a
// position meets it.
const EquidistantCase kEquidistantCases[] = {
    // Positive direction
    {"up over three positions", 0, false, 0, 100, {{250}}, 3, 300},
    {"both ends of a move count", 0, false, 100, 100, {{50}, {200}}, 2, 300},
    {"first position ahead stays current", 0, false, 500, 100, {{499}}, 0, 500},
    {"position behind the count is not met moving away", 0, false, -10, 100, {{1000}}, 0, -10},
    {"position met moving down", 0, false, -10, 100, {{-20}}, 1, 90},
    {"negative interval steps down", 0, false, 0, -100, {{-250}}, 3, -300},
    // Negative direction
    {"down over three positions", 0, true, 0, 100, {{-250}}, 3, -300},
    {"negative direction, negative interval steps up", 0, true, 0, -100, {{250}}, 3, 300},
    // Interval 0: one position, then nothing
    {"interval 0 compares once", 0, false, 50, 0, {{100}, {-100}, {100}}, 1, std::nullopt},
    // A count set without moving passes nothing
    {"reset over a position", 100, false, 50, 1000, {{0, true}}, 0, 50},
    {"reset, then moving up", 100, false, 50, 1000, {{0, true}, {60}}, 1, 1050},
    {"position at the count after a reset", 100, false, 0, 10, {{0, true}, {0}}, 1, 10},
};

// gtest prints a failing case by its description through this overload instead of dumping the
// struct's bytes.
void PrintTo(const EquidistantCase& c, std::ostream* out) { *out << c.what; }

class EquidistantCompare : public ::testing::TestWithParam<EquidistantCase> {};

TEST_P(EquidistantCompare, ReachesItsPositionsInOrder)
{
    const EquidistantCase& c = GetParam();
    FakeTable table;
    PositionCompare compare(0, table);
    compare.startEquidistant(c.startCount, c.negative, c.first, c.interval);
    for (const Move& move : c.moves) {
        // A jump sets the count without meeting any position it skips over.
        if (move.jump) compare.jumpTo(move.count);
        else compare.moveTo(move.count);
    }
    EXPECT_EQ(compare.reached(), c.reached);
    EXPECT_EQ(compare.next(), c.next);
}

// Each instance is named after its description. gtest allows only letters, digits and underscores
// in names, so every other character becomes '_'. Two descriptions that differ only in such
// characters would collide.
INSTANTIATE_TEST_SUITE_P(Table, EquidistantCompare, ::testing::ValuesIn(kEquidistantCases),
                         [](const ::testing::TestParamInfo<EquidistantCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A compare that was never started has no next position and meets nothing, however far the count
// moves.
TEST(EquidistantCompare, NothingRunsBeforeAStart)
{
    FakeTable table;
    PositionCompare compare(0, table);
    compare.moveTo(1000);
    EXPECT_EQ(compare.next(), std::nullopt);
    EXPECT_EQ(compare.reached(), 0u);
}

// --- Array compare ---------------------------------------------------------------------------

class ArrayCompare : public ::testing::Test {
protected:
    // Channel 1's array holds three usable entries: 100, 200 and 150, since end index 2 includes
    // entry 2. Entry 3 and channel 0's entry are there to show that the compare reads neither.
    void SetUp() override
    {
        table.endIndices[1] = 2;
        table.positions[{1, 0}] = 100;
        table.positions[{1, 1}] = 200;
        table.positions[{1, 2}] = 150;
        table.positions[{1, 3}] = 300; // beyond the end index
        table.positions[{0, 0}] = 10;  // the other channel's array
    }

    FakeTable table;
    // The compare runs on channel 1, so entries keyed on channel 0 must be ignored.
    PositionCompare compare{1, table};
};

TEST_F(ArrayCompare, TakesTheChannelsEntriesUpToTheEndIndexInOrder)
{
    compare.startArray(0);
    EXPECT_EQ(compare.next(), 100);
    // From 0 to 250 the count passes 100 and 200, meeting entries 0 and 1 in order. Entry 2 only
    // becomes next after entry 1, so passing 150 on the way up does not meet it. It is met when
    // the count moves back down over it to 140.
    compare.moveTo(250);
    EXPECT_EQ(compare.reached(), 2u) << "entry 2 (150) lies behind 200, where entry 1 was met";
    EXPECT_EQ(compare.next(), 150);
    compare.moveTo(140);
    EXPECT_EQ(compare.reached(), 3u);
    EXPECT_EQ(compare.next(), std::nullopt) << "entry 3 is beyond the end index";
    compare.moveTo(1000);
    EXPECT_EQ(compare.reached(), 3u);
}

// Entries are fetched only when they become next, so entry 1 rewritten after entry 0 was met is
// used. The end index is fixed when startArray reads it.
TEST_F(ArrayCompare, ReadsEachEntryWhenItComesUp)
{
    compare.startArray(0);
    compare.moveTo(120);
    table.positions[{1, 1}] = 130; // written while the compare runs
    EXPECT_EQ(compare.next(), 130);
    compare.moveTo(135);
    EXPECT_EQ(compare.reached(), 2u);
    table.endIndices[1] = 1; // read at the start only
    EXPECT_EQ(compare.next(), 150);
}

// End index 500 and 300 written entries reach past the array, yet reached stops at
// kCompareArrayEntries: the end index is clipped to the array size. Starting at -1 puts entry 0's
// position 0 ahead of the count.
TEST_F(ArrayCompare, EndIndexBeyondTheArrayUsesAllTwoHundredEntries)
{
    table.endIndices[1] = 500;
    for (uint16_t entry = 0; entry < 300; ++entry) table.positions[{1, entry}] = entry * 10;
    compare.startArray(-1);
    compare.moveTo(100000);
    EXPECT_EQ(compare.reached(), kCompareArrayEntries);
    EXPECT_EQ(compare.next(), std::nullopt);
}

TEST_F(ArrayCompare, EndIndexZeroUsesEntryZeroOnly)
{
    table.endIndices[1] = 0;
    compare.startArray(0);
    compare.moveTo(1000);
    EXPECT_EQ(compare.reached(), 1u);
    EXPECT_EQ(compare.next(), std::nullopt);
}

// Without an end index the start yields no position. With entry 1 missing, entry 0 is met and the
// compare stops at the gap rather than skipping on to entry 2.
TEST_F(ArrayCompare, UnreadableTableComparesNothing)
{
    table.endIndices.clear();
    compare.startArray(0);
    EXPECT_EQ(compare.next(), std::nullopt) << "no end index";
    compare.moveTo(1000);
    EXPECT_EQ(compare.reached(), 0u);

    table.endIndices[1] = 2;
    table.positions.erase({1, 1});
    compare.startArray(0);
    compare.moveTo(1000);
    EXPECT_EQ(compare.reached(), 1u) << "the compare ends at the entry it cannot read";
    EXPECT_EQ(compare.next(), std::nullopt);
}

// startArray resets reached to 0 and returns to entry 0. From 250, entry 0 at 100 lies below the
// count and is met on the way down to 90.
TEST_F(ArrayCompare, RestartBeginsAgainAtEntryZero)
{
    compare.startArray(0);
    compare.moveTo(250);
    compare.startArray(250);
    EXPECT_EQ(compare.reached(), 0u);
    EXPECT_EQ(compare.next(), 100);
    compare.moveTo(90);
    EXPECT_EQ(compare.reached(), 1u) << "met moving down as well";
}

// --- The module's own objects as compare table ---------------------------------------------

TEST(ObjectCompareTable, ReadsTheChannelsObjectsLittleEndian)
{
    // Records each read the table issues, so the test can check the object index, subindex and
    // size it asked for.
    struct Read {
        uint16_t index;
        uint8_t subindex;
        uint16_t size;
    };
    std::vector<Read> reads;
    // The reader fills the caller's buffer and returns a status. Only the two indices answered
    // here succeed. Every other read returns kKdxSdoAccessFailed, which the table must report as
    // std::nullopt.
    ObjectCompareTable table([&](uint16_t index, uint8_t subindex, uint16_t size, uint8_t* bytes) -> int16_t {
        reads.push_back({index, subindex, size});
        if (index == 0x2205) {
            const uint8_t minus100[] = {0x9C, 0xFF, 0xFF, 0xFF};
            std::copy(std::begin(minus100), std::end(minus100), bytes);
        } else if (index == 0x8011) {
            bytes[0] = 0xC7;
            bytes[1] = 0x00;
        } else {
            return kKdxSdoAccessFailed;
        }
        return kKdxOk;
    });

    EXPECT_EQ(table.position(1, 5), -100) << "the unsigned object holds a signed count";
    EXPECT_EQ(table.endIndex(1), 199);
    EXPECT_EQ(table.position(0, 199), std::nullopt);
    EXPECT_EQ(table.endIndex(0), std::nullopt);
    // Each of the four lookups issues exactly one read, in call order, and a failed read is not
    // retried.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0].index, 0x2205);
    EXPECT_EQ(reads[0].subindex, 1);
    EXPECT_EQ(reads[0].size, 4);
    EXPECT_EQ(reads[1].index, 0x8011);
    EXPECT_EQ(reads[1].subindex, 0x0B);
    EXPECT_EQ(reads[1].size, 2);
    EXPECT_EQ(reads[2].index, 0x20C7);
    EXPECT_EQ(reads[3].index, 0x8001);
}

// --- Count and latches -----------------------------------------------------------------------

TEST(EncoderChannel, CountFollowsTheRateInWholeCounts)
{
    // 333 counts/s gives 3.33 counts in 10 ms and 6.66 in 20 ms, which become 3 and 6. -333
    // counts/s gives -3.33, which becomes -4. So the fraction is dropped toward minus infinity,
    // not rounded.
    const struct {
        int32_t countsPerSecond;
        int64_t runMs;
        int32_t count;
    } cases[] = {
        {1000, 1500, 1500}, {-300, 1000, -300}, {333, 10, 3}, {333, 20, 6}, {-333, 10, -4}, {0, 100000, 0},
        {1000000, 2200000, static_cast<int32_t>(2200000000u)}, // the register keeps its low 32 bits
    };
    FakeTable table;
    for (const auto& c : cases) {
        // Each case gets a fresh channel, so it starts from count 0 at time 0.
        EncoderChannel channel(0, signal(c.countsPerSecond), table);
        channel.advanceTo(c.runMs);
        EXPECT_EQ(channel.count(), c.count) << c.countsPerSecond << " counts/s for " << c.runMs << " ms";
    }
}

// Advancing to an earlier time than the last one leaves the count where it was, 500 here.
TEST(EncoderChannel, TimeNeverRunsBackwards)
{
    FakeTable table;
    EncoderChannel channel(0, signal(1000), table);
    channel.advanceTo(500);
    channel.advanceTo(200);
    EXPECT_EQ(channel.count(), 500);
}

// At 1000 counts/s with an index every 400 counts, 1000 ms pass pulses at 400 and 800. The pulse
// at 1200 is caught by the step that ends exactly on it.
TEST(EncoderChannel, EachIndexPulseLatchesTheCountAndCountsUp)
{
    FakeTable table;
    EncoderChannel up(0, signal(1000, 400), table);
    up.advanceTo(1000);
    EXPECT_EQ(up.latchIndex(), 2);
    EXPECT_EQ(up.latchedCount(), 800);
    up.advanceTo(1199);
    EXPECT_EQ(up.latchIndex(), 2);
    up.advanceTo(1200);
    EXPECT_EQ(up.latchIndex(), 3) << "a pulse at the end of a step counts";
    EXPECT_EQ(up.latchedCount(), 1200);

    EncoderChannel down(0, signal(-1000, 400), table);
    down.advanceTo(1000);
    EXPECT_EQ(down.latchIndex(), 2) << "pulses at -400 and -800; the start position is no pulse";
    EXPECT_EQ(down.latchedCount(), -800);
}

// With an index on every count, 511 ms give 511 pulses. The 512th wraps the byte to 0.
TEST(EncoderChannel, LatchIndexIsAByteThatWraps)
{
    FakeTable table;
    EncoderChannel channel(0, signal(1000, 1), table);
    channel.advanceTo(511);
    EXPECT_EQ(channel.latchIndex(), -1) << "511 pulses leave the byte at 255";
    EXPECT_EQ(channel.latchedCount(), 511);
    channel.advanceTo(512);
    EXPECT_EQ(channel.latchIndex(), 0);
}

// The pulse at 400 is latched before disabling. Those at 800 and 1200 fall in the disabled span
// and leave index 1 and count 400 untouched.
TEST(EncoderChannel, DisabledLatchIgnoresIndexPulses)
{
    FakeTable table;
    EncoderChannel channel(0, signal(1000, 400), table);
    channel.advanceTo(500);
    channel.enableLatch(false);
    channel.advanceTo(1300);
    EXPECT_EQ(channel.latchIndex(), 1);
    EXPECT_EQ(channel.latchedCount(), 400);
    channel.enableLatch(true);
    channel.advanceTo(1700);
    EXPECT_EQ(channel.latchIndex(), 2) << "only the pulse at 1600 after enabling again";
    EXPECT_EQ(channel.latchedCount(), 1600);
}

// As the asserts show, 1500 ms bring index pulses at 400, 800 and 1200, and input edges at 1000
// and 1300. After the count reset at 1500, index pulses stay tied to the shaft position, so the
// next one is latched as the count at that point.
TEST(EncoderChannel, ResetsClearTheirOwnValuesOnly)
{
    FakeTable table;
    EncoderChannel channel(0, signal(1000, 400, 1000, 300), table);
    channel.enableExternalLatch(true);
    channel.advanceTo(1500);
    ASSERT_EQ(channel.latchIndex(), 3);
    ASSERT_EQ(channel.risingEdgeCount(), 1000);
    ASSERT_EQ(channel.fallingEdgeCount(), 1300);

    channel.resetCount();
    EXPECT_EQ(channel.count(), 0);
    EXPECT_EQ(channel.latchIndex(), 3) << "a count reset keeps the latches";
    EXPECT_EQ(channel.latchedCount(), 1200);
    EXPECT_EQ(channel.risingEdgeCount(), 1000);

    channel.advanceTo(1700);
    EXPECT_EQ(channel.count(), 200);
    EXPECT_EQ(channel.latchedCount(), 100) << "the pulse at shaft position 1600 is count 100 now";

    channel.resetLatch();
    EXPECT_EQ(channel.latchIndex(), 0);
    EXPECT_EQ(channel.latchedCount(), 0);
    EXPECT_EQ(channel.count(), 200);
    EXPECT_EQ(channel.risingEdgeCount(), 1000) << "no reset clears the external latches";
    EXPECT_EQ(channel.fallingEdgeCount(), 1300);
}

// Edges before enabling are not latched. Once enabled, each new edge overwrites the previous one,
// and disabling freezes both values.
TEST(EncoderChannel, ExternalLatchTakesTheLastRisingAndFallingEdgeOnceEnabled)
{
    FakeTable table;
    EncoderChannel channel(0, signal(1000, 0, 1000, 300), table);
    channel.advanceTo(1500);
    EXPECT_EQ(channel.risingEdgeCount(), 0) << "not enabled yet";
    EXPECT_EQ(channel.fallingEdgeCount(), 0);

    channel.enableExternalLatch(true);
    channel.advanceTo(2100);
    EXPECT_EQ(channel.risingEdgeCount(), 2000);
    EXPECT_EQ(channel.fallingEdgeCount(), 0) << "the input falls at 2300";
    channel.advanceTo(4350);
    EXPECT_EQ(channel.risingEdgeCount(), 4000);
    EXPECT_EQ(channel.fallingEdgeCount(), 4300);

    channel.enableExternalLatch(false);
    channel.advanceTo(6000);
    EXPECT_EQ(channel.risingEdgeCount(), 4000);
    EXPECT_EQ(channel.fallingEdgeCount(), 4300);
}

// The compare starts with the count on 0 after the reset. Advancing to the same time meets
// position 0 without moving. Reaching count 250 at 750 ms then meets 100 and 200, three in all.
TEST(EncoderChannel, CompareWorksOnTheCountAfterAReset)
{
    FakeTable table;
    EncoderChannel channel(0, signal(1000), table);
    channel.advanceTo(500);
    channel.resetCount();
    channel.startEquidistantCompare(false, 0, 100);
    channel.advanceTo(500);
    EXPECT_EQ(channel.nextComparePosition(), 100) << "the count stands on 0 without moving";
    channel.advanceTo(750);
    EXPECT_EQ(channel.nextComparePosition(), 300);
    EXPECT_EQ(channel.compare().reached(), 3u);
}

// Channels count only while running. at(channel, now) brings them up to now and returns null past
// the last channel. Running from 10000 to 11000 ms gives 1000 ms: 1000 counts for channel 0 and
// -2000 for channel 1. Restarting at 30000 and reading at 30100 adds 100 ms, for 1100.
TEST(EncoderChannels, MoveOnlyWhileRunning)
{
    FakeTable table;
    EncoderChannels channels({signal(1000), signal(-2000)}, table);
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels.at(0, 5000)->count(), 0) << "not running since power-up";

    channels.setRunning(true, 10000);
    EXPECT_EQ(channels.at(0, 10500)->count(), 500);
    channels.setRunning(false, 11000);
    EXPECT_EQ(channels.at(0, 20000)->count(), 1000);
    EXPECT_EQ(channels.at(1, 20000)->count(), -2000) << "the other channel saw the same running time";
    channels.setRunning(true, 30000);
    channels.setRunning(true, 30050); // a repeated start is harmless
    EXPECT_EQ(channels.at(0, 30100)->count(), 1100);
    EXPECT_EQ(channels.at(2, 30100), nullptr);
}

} // namespace
