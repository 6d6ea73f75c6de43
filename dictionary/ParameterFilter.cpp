#include "ParameterFilter.h"

#include "StSlaveIdentify.h"

#include <algorithm>
#include <initializer_list>

namespace {

struct ParameterRange {
    std::initializer_list<uint32_t> products;
    std::initializer_list<const char*> prefixes; // of the index text
    bool cia402Objects;                          // also the CiA 402 objects below, on every axis
};

const ParameterRange kParameterRanges[] = {
    {{kProductQX3110, kProductQX3140}, {"8"}, false},
    {{kProductQX3145, kProductQX3148}, {"2", "3", "4"}, true},
    {{kProductQX3300, kProductQX3257}, {"80"}, false},
};

// Axis 1's objects of the CiA 402 drives that are parameters.
const char* const kCia402Parameters[] = {
    "605A", // quick stop option code
    "605B", // shutdown option code
    "605C", // disable operation option code
    "605D", // halt option code
    "605E", // fault reaction option code
    "607D", // software position limit
    "607E", // polarity
    "607F", // max profile velocity
    "6081", // profile velocity
    "6083", // profile acceleration
    "6084", // profile deceleration
    "6085", // quick stop deceleration
    "6098", // homing method
    "6099", // homing speeds
    "609A", // homing acceleration
    "60C5", // max acceleration
    "60C6", // max deceleration
};

// Axes 2, 3 and 4 lie 0x800, 0x1000 and 0x1800 above axis 1.
const char* const kOtherAxisPrefixes[] = {"68", "70", "78"};
const char* const kFirstAxisPrefix = "60";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string asFirstAxis(const std::string& indexText)
{
    for (const char* prefix : kOtherAxisPrefixes)
        if (startsWith(indexText, prefix)) return kFirstAxisPrefix + indexText.substr(2);
    return indexText;
}

bool isCia402Parameter(const std::string& indexText)
{
    const std::string firstAxis = asFirstAxis(indexText);
    return std::any_of(std::begin(kCia402Parameters), std::end(kCia402Parameters),
                       [&](const char* index) { return firstAxis == index; });
}

const ParameterRange* rangeOf(uint32_t productCode)
{
    for (const ParameterRange& range : kParameterRanges)
        if (std::find(range.products.begin(), range.products.end(), productCode) != range.products.end())
            return &range;
    return nullptr;
}

} // namespace

int chkSupEEPROM(uint32_t productCode, const std::string& indexText)
{
    const ParameterRange* range = rangeOf(productCode);
    if (!range) return -1;
    for (const char* prefix : range->prefixes)
        if (startsWith(indexText, prefix)) return 0;
    return range->cia402Objects && isCia402Parameter(indexText) ? 0 : -1;
}

bool isParameterObject(uint32_t productCode, const DictionaryObject& object)
{
    if (chkSupEEPROM(productCode, object.entry.index) != 0) return false;
    if (object.entry.access == "RO") return false;
    if (object.subObjects.empty()) return true;
    return std::any_of(object.subObjects.begin(), object.subObjects.end(),
                       [](const DictionaryEntry& sub) { return sub.access == "RW"; });
}
