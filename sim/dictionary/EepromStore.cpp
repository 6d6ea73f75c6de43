/*
 * Runs the EEPROM stores that a download can trigger. afterDownload sees every SDO download; when
 * a kind's trigger entry goes from all zero bytes to 1, start checks the AL state and the code
 * word, takes a copy of the kept entries and sets the status to busy. advanceTo records the
 * network time, and the first call at or past the pending store's done time calls finish, which
 * hands the copy to the Keep callback and sets the status to Ok or WriteFailed. Only one store can
 * be pending, so the order is always trigger, then time passing, then finish.
 */
#include "EepromStore.h"

#include "KdxApi.h"
#include "LittleEndian.h"
#include "StoreCodeWord.h"

#include <algorithm>
#include <cstdio>

namespace {

// Durations are in the same milliseconds that advanceTo is given, not wall-clock time.
constexpr int64_t kParameterStoreMs = 1000;
// Four hundred compare array entries take a while to write; well within the utility's 10 s.
constexpr int64_t kCompareArrayStoreMs = 4000;

// Each row holds the trigger, the code word entry if one is asked for, the status entry, the
// duration and the ModuleModel member that lists the kept object ranges. The first and third rows
// share their code word and status entries, so only one of them can report at a time.
const StoreKind kStoreKinds[] = {
    {{0xF008, 4}, EntryAddress{0xF008, 1}, {0xF008, 5}, kParameterStoreMs, &ModuleModel::parameters},
    {{0x5000, 1}, std::nullopt, {0x5001, 1}, kParameterStoreMs, &ModuleModel::parameters},
    {{0xF008, 7}, EntryAddress{0xF008, 1}, {0xF008, 5}, kCompareArrayStoreMs, &ModuleModel::compareArrays},
};

// Writing 0 to the store acknowledge clears the code word, so that a stray trigger write
// afterwards stores nothing.
constexpr EntryAddress kStoreAcknowledge = {0xF008, 3};
// start compares this entry against the store code word; afterDownload clears it when the
// acknowledge is written as 0.
constexpr EntryAddress kCodeWord = {0xF008, 1};

// An entry that the dictionary lacks reads as 0, so a module without a code word entry fails any
// kind that asks for one.
uint32_t valueAt(const ObjectDictionary& dictionary, const EntryAddress& entry)
{
    const DictionaryCell* cell = dictionary.cell(entry.index, entry.subindex);
    return cell ? littleEndianWord(cell->bytes) : 0;
}

// The value goes into zeroed bytes of the cell's own size, and nothing is written for a missing
// entry, so a module without a status entry just gets no report.
void setValue(ObjectDictionary& dictionary, const EntryAddress& entry, uint32_t value)
{
    const DictionaryCell* cell = dictionary.cell(entry.index, entry.subindex);
    if (!cell) return;
    std::vector<uint8_t> bytes(cell->bytes.size(), 0);
    putLittleEndian(bytes, value);
    dictionary.setRawBytes(entry.index, entry.subindex, bytes);
}

// An empty byte vector counts as zero.
bool isZero(const std::vector<uint8_t>& bytes)
{
    for (uint8_t byte : bytes)
        if (byte != 0) return false;
    return true;
}

} // namespace

// The member pointer chooses which list of ranges the model provides. A writable entry is kept
// when any range holds its index, and entries keep the order of writableEntries.
std::vector<EntryAddress> keptEntries(uint32_t productCode, std::vector<ObjectRange> ModuleModel::*kept,
                                      const ObjectDictionary& dictionary)
{
    const ModuleModel* model = findModel(productCode);
    if (!model) return {};
    const std::vector<ObjectRange>& ranges = model->*kept;
    std::vector<EntryAddress> entries;
    for (const EntryAddress& entry : dictionary.writableEntries())
        if (std::any_of(ranges.begin(), ranges.end(),
                        [&](const ObjectRange& range) { return range.holds(entry.index); }))
            entries.push_back(entry);
    return entries;
}

EepromStore::EepromStore(uint32_t productCode, bool failsToStore, Keep keep)
    : productCode_(productCode), failsToStore_(failsToStore), keep_(std::move(keep))
{
}

// This is the only place where a pending store finishes, so its status reads busy until a call
// arrives with a time at or after doneAtMs.
void EepromStore::advanceTo(int64_t nowMs, ObjectDictionary& dictionary)
{
    nowMs_ = nowMs;
    if (pending_ && nowMs_ >= pending_->doneAtMs) finish(dictionary);
}

void EepromStore::afterDownload(const EntryAddress& entry, const std::vector<uint8_t>& before,
                                ObjectDictionary& dictionary, uint32_t alState)
{
    // The acknowledge check comes before the trigger check, so the code word is already cleared
    // when one download is both.
    if (entry == kStoreAcknowledge && valueAt(dictionary, entry) == 0) setValue(dictionary, kCodeWord, 0);
    for (const StoreKind& kind : kStoreKinds) {
        // A store starts only on a rising edge: if the entry held {0} before and reads 1 now, it
        // starts; writing 1 again when it already reads 1 does nothing, because the previous bytes
        // are no longer zero.
        const bool triggered = entry == kind.trigger && isZero(before) && valueAt(dictionary, entry) == 1;
        if (triggered) start(kind, dictionary, alState);
    }
}

std::optional<StoreStatus> EepromStore::refusalOf(const StoreKind& kind, const ObjectDictionary& dictionary,
                                                  uint32_t alState)
{
    // The state is checked first, so outside PRE-OPERATIONAL the status reads NotPreOp even when
    // the code word is also wrong.
    if (alState != kAlStatePreOp) return kStoreStatusNotPreOp;
    if (kind.codeWord && valueAt(dictionary, *kind.codeWord) != kStoreCodeWord) return kStoreStatusBadCodeWord;
    return std::nullopt;
}

void EepromStore::start(const StoreKind& kind, ObjectDictionary& dictionary, uint32_t alState)
{
    // A trigger that arrives while a store is running leaves its own status entry as it was.
    if (pending_) return; // one write at a time; the running one goes on
    if (const auto refusal = refusalOf(kind, dictionary, alState)) {
        setValue(dictionary, kind.status, *refusal);
        return;
    }
    // The copy is taken now, so downloads made while the store runs do not reach the image. The
    // done time counts from the last advanceTo, not from the download.
    Pending pending{&kind, nowMs_ + kind.durationMs, EepromImage()};
    pending.copy.keep(dictionary, keptEntries(productCode_, kind.kept, dictionary));
    pending_ = std::move(pending);
    setValue(dictionary, kind.status, kStoreStatusBusy);
}

void EepromStore::finish(ObjectDictionary& dictionary)
{
    // The pending store is moved out and cleared before the write, so a trigger handled later can
    // start a new store.
    const Pending done = std::move(*pending_);
    pending_.reset();
    setValue(dictionary, done.kind->status, written(done.copy) ? kStoreStatusOk : kStoreStatusWriteFailed);
}

bool EepromStore::written(const EepromImage& copy)
{
    // A module set to fail never calls keep_, so the kept image stays as it was.
    if (failsToStore_) return false;
    std::string error;
    if (keep_(copy, &error)) return true;
    // The reason goes only to stderr; the status entry just reads WriteFailed.
    std::fprintf(stderr, "KordaxMotion: the EEPROM store is not kept: %s\n", error.c_str());
    return false;
}
