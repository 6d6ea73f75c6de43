/*
 * Runs runStoreSequence against a scripted SDO channel and a clock that only records sleeps, then
 * checks the exact order of reads and writes that each store sequence issues and the single wait
 * it makes. ScriptedSdo logs each call as a line of text. It answers with the Answer planned for
 * that call's position, and a call with no plan succeeds and reads 0. RecordingClock moves its
 * time forward by each requested sleep, so no real time passes. The failure table plants one bad
 * answer at a chosen position and checks the outcome kind, the reported result or status, and how
 * many calls were made before the sequence stopped.
 */
#include "StoreSequence.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Records every call; answers with the result and value planned for its position.
class ScriptedSdo : public SdoAccess {
public:
    // The defaults of 0 and 0 are what every call without a planned answer gets: success, and a
    // read value of 0.
    struct Answer {
        int16_t result = 0;
        uint32_t value = 0;
    };
    std::map<size_t, Answer> answers; // by call number, from 0
    std::vector<std::string> calls;

    int16_t read(uint16_t index, uint8_t subindex, uint16_t size, uint32_t& value) override
    {
        const Answer answer = next("read", index, subindex, size, 0);
        value = answer.value;
        return answer.result;
    }
    int16_t write(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value) override
    {
        return next("write", index, subindex, size, value).result;
    }

private:
    // Formats the call so that, for example, a write of 1 to F008 subindex 4 with size 1 logs
    // "write F008:04/1=1". Reads log 0 because their value is only an output. The lookup runs
    // after the push, so the first call is position 0.
    Answer next(const char* what, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%s %04X:%02X/%u=%u", what, index, subindex, size, value);
        calls.push_back(line);
        const auto found = answers.find(calls.size() - 1);
        return found == answers.end() ? Answer{} : found->second;
    }
};

class RecordingClock : public Clock {
public:
    int64_t nowMs() override { return now; }
    // Moving `now` forward means code that compares nowMs against a deadline sees the sleep as
    // elapsed time.
    void sleepMs(int64_t ms) override
    {
        sleeps.push_back(ms);
        now += ms;
    }
    int64_t now = 0;
    std::vector<int64_t> sleeps;
};

TEST(StoreSequence, ParameterStoreThroughF008)
{
    ScriptedSdo sdo;
    RecordingClock clock;
    // With every call succeeding and reading 0, the F008 sequence makes seven calls in a fixed
    // order and sleeps once, for 3000 ms.
    const StoreOutcome outcome = runStoreSequence(kParameterStoreF008, sdo, clock);
    EXPECT_EQ(outcome.kind, StoreOutcome::Done);
    EXPECT_EQ(sdo.calls, (std::vector<std::string>{"write F008:01/4=1702257011", "write F008:04/1=0", "write F008:04/1=1",
                                                   "read F008:05/1=0", "read F008:05/1=0", "write F008:03/1=0",
                                                   "read F008:05/1=0"}));
    EXPECT_EQ(clock.sleeps, std::vector<int64_t>{3000});
}

TEST(StoreSequence, ParameterStoreOfTheDrives)
{
    ScriptedSdo sdo;
    RecordingClock clock;
    EXPECT_EQ(runStoreSequence(kParameterStore5000, sdo, clock).kind, StoreOutcome::Done);
    EXPECT_EQ(sdo.calls, (std::vector<std::string>{"write 5000:02/4=0", "write 5000:01/4=0", "write 5000:01/4=1",
                                                   "read 5001:01/4=0"}));
    EXPECT_EQ(clock.sleeps, std::vector<int64_t>{3000});
}

TEST(StoreSequence, ArrayStoreWaitsTenSeconds)
{
    ScriptedSdo sdo;
    RecordingClock clock;
    EXPECT_EQ(runStoreSequence(kArrayStore, sdo, clock).kind, StoreOutcome::Done);
    EXPECT_EQ(sdo.calls.at(1), "write F008:07/1=0");
    EXPECT_EQ(sdo.calls.at(2), "write F008:07/1=1");
    EXPECT_EQ(sdo.calls.size(), 7u);
    EXPECT_EQ(clock.sleeps, std::vector<int64_t>{10000});
}

struct FailureCase {
    const char* what;
    size_t failingCall;
    ScriptedSdo::Answer answer;
    StoreOutcome::Kind expected;
    size_t callsMade;
};

// For example, "second status read not zero" plants value 2 at call 4, so the sequence stops after
// 5 calls with StatusFailure carrying status 2. "trigger result not checked" plants -13 at call 2,
// yet all 7 calls still happen and the outcome is Done.
TEST(StoreSequence, ChecksOnlyTheStepsThatAreChecked)
{
    const FailureCase cases[] = {
        {"code word refused", 0, {-13, 0}, StoreOutcome::LibraryFailure, 1},
        {"trigger reset refused", 1, {-12, 0}, StoreOutcome::LibraryFailure, 2},
        {"trigger result not checked", 2, {-13, 0}, StoreOutcome::Done, 7},
        {"first status read not used", 3, {-12, 7}, StoreOutcome::Done, 7},
        {"second status read fails", 4, {-12, 0}, StoreOutcome::LibraryFailure, 5},
        {"second status read not zero", 4, {0, 2}, StoreOutcome::StatusFailure, 5},
        {"clear refused", 5, {-13, 0}, StoreOutcome::LibraryFailure, 6},
        {"last status not zero", 6, {0, 1}, StoreOutcome::StatusFailure, 7},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSdo sdo;
        // Only the failing position gets a plan, so every other call in the case succeeds and
        // reads 0.
        sdo.answers[c.failingCall] = c.answer;
        RecordingClock clock;
        const StoreOutcome outcome = runStoreSequence(kParameterStoreF008, sdo, clock);
        EXPECT_EQ(outcome.kind, c.expected);
        EXPECT_EQ(sdo.calls.size(), c.callsMade);
        if (c.expected == StoreOutcome::LibraryFailure) {
            EXPECT_EQ(outcome.result, c.answer.result);
        }
        if (c.expected == StoreOutcome::StatusFailure) {
            EXPECT_EQ(outcome.status, c.answer.value);
        }
    }
}

} // namespace
