/*
 * Defines the three EEPROM store sequences as step tables and runs any of them against an
 * SdoAccess and a Clock. runStoreSequence walks the steps in order, performs each call, and stops
 * at the first checked failure; unchecked steps never end the run.
 */
#include "StoreSequence.h"

namespace {

using S = StoreStep;

constexpr uint16_t kStoreObject = 0xF008;
constexpr uint8_t kCodeWordSub = 1;
constexpr uint8_t kClearSub = 3;
constexpr uint8_t kParameterTriggerSub = 4;
constexpr uint8_t kStatusSub = 5;
constexpr uint8_t kArrayTriggerSub = 7;

// Parameters and compare arrays are stored through 0xF008 alike; they differ in the trigger
// and in how long the module takes.
std::vector<StoreStep> storeThroughF008(uint8_t triggerSub, uint32_t waitMs)
{
    // The code word goes to subindex 1, then the trigger is written 0 and then 1, and only the
    // first of these two writes is checked. After the wait, the status is read twice, and only the
    // second read decides. The status is then cleared through subindex 3 and must read 0 again.
    return {
        {S::Write, kStoreObject, kCodeWordSub, 4, kStoreCodeWord, S::StopOnFailure},
        {S::Write, kStoreObject, triggerSub, 1, 0, S::StopOnFailure},
        {S::Write, kStoreObject, triggerSub, 1, 1, S::Unchecked},
        {S::Wait, 0, 0, 0, waitMs, S::Unchecked},
        {S::Read, kStoreObject, kStatusSub, 1, 0, S::Unchecked},
        {S::Read, kStoreObject, kStatusSub, 1, 0, S::StopOnFailureOrSet},
        {S::Write, kStoreObject, kClearSub, 1, 0, S::StopOnFailure},
        {S::Read, kStoreObject, kStatusSub, 1, 0, S::StopOnFailureOrSet},
    };
}

} // namespace

// The parameter store waits 3000 ms, and the compare array store waits 10000 ms.
const std::vector<StoreStep> kParameterStoreF008 = storeThroughF008(kParameterTriggerSub, 3000);

// Subindex 2 is set to 0, then subindex 1 goes from 0 to 1 with the second write unchecked. After
// 3 s, 0x5001 subindex 1 must read 0.
const std::vector<StoreStep> kParameterStore5000 = {
    {S::Write, 0x5000, 2, 4, 0, S::StopOnFailure},
    {S::Write, 0x5000, 1, 4, 0, S::StopOnFailure},
    {S::Write, 0x5000, 1, 4, 1, S::Unchecked},
    {S::Wait, 0, 0, 0, 3000, S::Unchecked},
    {S::Read, 0x5001, 1, 4, 0, S::StopOnFailureOrSet},
};

const std::vector<StoreStep> kArrayStore = storeThroughF008(kArrayTriggerSub, 10000);

StoreOutcome runStoreSequence(const std::vector<StoreStep>& steps, SdoAccess& sdo, Clock& clock)
{
    StoreOutcome outcome;
    for (const StoreStep& step : steps) {
        // A Wait step uses only value, as milliseconds; its index, subindex and size are ignored.
        if (step.kind == S::Wait) {
            clock.sleepMs(step.value);
            continue;
        }
        // value is reset on every step and left 0 by writes, so StopOnFailureOrSet on a write
        // tests only the result.
        uint32_t value = 0;
        const int16_t result = step.kind == S::Write ? sdo.write(step.index, step.subindex, step.size, step.value)
                                                     : sdo.read(step.index, step.subindex, step.size, value);
        if (step.check == S::Unchecked) continue;
        // The library result is tested before the status, so a failing read reports LibraryFailure
        // even if it set value.
        if (result != 0) return {StoreOutcome::LibraryFailure, result, 0};
        if (step.check == S::StopOnFailureOrSet && value != 0) return {StoreOutcome::StatusFailure, 0, value};
    }
    // Reached only when no checked step failed; an empty table also gives Done with both fields 0.
    return outcome;
}
