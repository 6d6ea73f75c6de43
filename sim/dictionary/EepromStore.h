// A module's EEPROM store as its firmware runs it: the utility writes the code word and moves
// a trigger entry from 0 to 1; the module then copies a set of its entries into its EEPROM
// image, which takes a while of network time, and reports the outcome in a status entry.
// Nothing runs in the background: a store in progress finishes at the first SDO transfer
// after its time is up.
#pragma once

#include "EepromImage.h"
#include "ModuleModels.h"
#include "ObjectDictionary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the status entry reads.
enum StoreStatus : uint32_t {
    kStoreStatusOk = 0,          // the last store is done, or there was none
    kStoreStatusBusy = 1,        // the copy is being written
    kStoreStatusBadCodeWord = 2, // the code word entry did not hold the store code word
    kStoreStatusNotPreOp = 3,    // the module was not in PRE-OPERATIONAL when triggered
    kStoreStatusWriteFailed = 4, // the EEPROM write failed; the image is as it was
};

// One kind of store. A module has it when its dictionary has the trigger entry.
struct StoreKind {
    EntryAddress trigger;
    std::optional<EntryAddress> codeWord; // must hold the store code word; none: not asked for
    EntryAddress status;
    int64_t durationMs;
    // The objects whose writable entries the store copies, as each model's firmware keeps them.
    std::vector<ObjectRange> ModuleModel::*kept;
};

// The writable entries of the model's objects that a kind of store keeps; none for a product
// outside the model list.
std::vector<EntryAddress> keptEntries(uint32_t productCode, std::vector<ObjectRange> ModuleModel::*kept,
                                      const ObjectDictionary& dictionary);

class EepromStore {
public:
    // Keeps what a store copied in the module's EEPROM image, over a power cycle; false with
    // the reason when that fails.
    using Keep = std::function<bool(const EepromImage& copied, std::string* error)>;

    EepromStore(uint32_t productCode, bool failsToStore, Keep keep);

    // Finishes a store whose time is up. The time also dates a store that a download
    // starts before the next call.
    void advanceTo(int64_t nowMs, ObjectDictionary& dictionary);
    // After the dictionary took a download to the entry, which held the bytes before:
    // starts or refuses a store, or clears the code word.
    void afterDownload(const EntryAddress& entry, const std::vector<uint8_t>& before, ObjectDictionary& dictionary,
                       uint32_t alState);

private:
    struct Pending {
        const StoreKind* kind;
        int64_t doneAtMs;
        EepromImage copy;
    };

    // Why the module does not start the store, if it does not.
    static std::optional<StoreStatus> refusalOf(const StoreKind& kind, const ObjectDictionary& dictionary,
                                                uint32_t alState);
    void start(const StoreKind& kind, ObjectDictionary& dictionary, uint32_t alState);
    void finish(ObjectDictionary& dictionary);
    // Writes the copy into the image; false when the write fails.
    bool written(const EepromImage& copy);

    uint32_t productCode_;
    bool failsToStore_;
    Keep keep_;
    int64_t nowMs_ = 0;
    std::optional<Pending> pending_;
};
