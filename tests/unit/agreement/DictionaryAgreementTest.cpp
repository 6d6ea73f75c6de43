// The utility and the modules read the six models' ESI files in two independent ways: the
// builder extracts the dictionary file sdo that the windows read, and each virtual module
// reads its description itself. Every entry must come out the same both ways: an object or
// sub-index on one side only, another access right, size or default is a mistake in the
// builder, in the windows' reading of sdo, or in the modules, and it shows here.
#include "DictionaryFile.h"
#include "ModelDictionaries.h"
#include "SdoDefault.h"
#include "SdoRow.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

// Access rights by name in failure messages.
void PrintTo(EntryAccess access, std::ostream* out)
{
    *out << (access == EntryAccess::ReadWrite ? "RW" : access == EntryAccess::WriteOnly ? "WO" : "RO");
}

namespace {

// How the windows take an access text (exactly RW, RO; WO written), as a module's right.
std::optional<EntryAccess> accessOf(const std::string& text)
{
    if (text == "RW") return EntryAccess::ReadWrite;
    if (text == "WO") return EntryAccess::WriteOnly;
    if (text == "RO" || text.empty()) return EntryAccess::ReadOnly;
    return std::nullopt;
}

using Entries = std::set<std::pair<uint16_t, uint8_t>>;

class ModelAgreement {
public:
    ModelAgreement(const ObjectDictionary& module, Entries& seen) : module_(module), seen_(seen) {}

    // An object row of the file and its sub-object rows against the module's entries.
    void check(const DictionaryObject& object)
    {
        const bool record = !object.subObjects.empty();
        uint8_t highest = 0;
        for (const DictionaryEntry& sub : object.subObjects) {
            checkEntry(sub, false);
            highest = std::max(highest, addressOf(sub.index).subindex);
        }
        // A record's or array's BitSize is the whole of it, which the module sends packed
        // without the gaps of the description: only its count at sub-index 0 is compared.
        // A count the file leaves empty is the highest sub-index on the module.
        const DictionaryCell* count = checkEntry(object.entry, record);
        if (count && record && object.entry.defaultValue.empty()) {
            EXPECT_EQ(count->bytes, std::vector<uint8_t>{highest}) << object.entry.index << " count";
        }
    }

private:
    // The entry's address, access, size where the file gives one, and default where the file
    // gives one or says none (0).
    const DictionaryCell* checkEntry(const DictionaryEntry& entry, bool recordCount)
    {
        SCOPED_TRACE(entry.index);
        const SdoAddress address = addressOf(entry.index);
        EXPECT_TRUE(address.valid);
        seen_.insert({address.index, address.subindex});
        const DictionaryCell* cell = module_.cell(address.index, address.subindex);
        if (!cell) {
            ADD_FAILURE() << "in the dictionary file, not on the module";
            return nullptr;
        }
        EXPECT_EQ(accessOf(entry.access), cell->access) << "access " << entry.access;
        const size_t size = (cell->bits + 7) / 8;
        // Array elements have no BitSize in the file (the windows take them as size 0).
        if (!recordCount && !entry.bitSize.empty()) {
            EXPECT_EQ(sizeInBytes(entry.bitSize), static_cast<int>(size)) << "bit size " << entry.bitSize;
        }
        if (!recordCount || !entry.defaultValue.empty()) {
            EXPECT_EQ(defaultBytes(entry.defaultValue, recordCount ? "" : entry.type, size), cell->bytes)
                << "default " << entry.defaultValue;
        }
        return cell;
    }

    const ObjectDictionary& module_;
    Entries& seen_;
};

TEST(DictionaryAgreement, FileAndModulesHoldTheSameEntriesForEveryModel)
{
    const std::string sdo = std::string(ECAT_RUN_DIR) + "/sdo";
    ASSERT_TRUE(std::filesystem::exists(sdo)) << "no " << sdo << ": the netinfo target makes it";
    const StSlaveIdentify models;
    for (int row = 0; row < models.cnt; ++row) {
        SCOPED_TRACE(models.Name[row]);
        const DictionaryLoad load = loadDictionary(models.ProductCode[row], sdo);
        ASSERT_EQ(load.status, DictionaryLoad::Loaded) << load.reason;
        const EsiModule* module = modelDescription(models.ProductCode[row]);
        ASSERT_NE(module, nullptr) << "the modules have no description of this model";
        EXPECT_EQ(module->vendorId, models.Vendor[row]);
        EXPECT_EQ(module->revision, models.RevisionNO[row]);

        Entries seen;
        ModelAgreement agreement(module->dictionary, seen);
        for (const DictionaryObject& object : load.objects) agreement.check(object);
        for (const EntryAddress& entry : module->dictionary.entries())
            EXPECT_TRUE(seen.count({entry.index, entry.subindex}))
                << "on the module, not in the dictionary file: " << std::hex << entry.index << ":"
                << int{entry.subindex};
        EXPECT_GT(seen.size(), 100u);
    }
}

} // namespace
