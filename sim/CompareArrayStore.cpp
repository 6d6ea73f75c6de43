/*
 * Lists the dictionary addresses the compare array store copies: for each of two channels and each
 * array entry, subindex 1 then 2. Any cell the dictionary lacks is skipped.
 */
#include "CompareArrayStore.h"

#include "CompareTable.h"

namespace {

constexpr uint16_t kCompareArrayChannels = 2;
constexpr uint8_t kEntrySubindices[] = {1, 2}; // compare position, DO trigger

} // namespace

std::vector<EntryAddress> compareArrayEntries(uint32_t, const ObjectDictionary& dictionary)
{
    std::vector<EntryAddress> entries;
    for (uint16_t channel = 0; channel < kCompareArrayChannels; ++channel)
        for (uint16_t entry = 0; entry < kCompareArrayEntries; ++entry)
            for (uint8_t subindex : kEntrySubindices)
                if (dictionary.cell(compareArrayObject(channel, entry), subindex))
                    entries.push_back({compareArrayObject(channel, entry), subindex});
    return entries;
}
