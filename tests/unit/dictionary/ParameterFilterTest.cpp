// Which objects are parameters: the ranges of each model group, the CiA 402 objects of the
// four axes of the drives, and the access tests an object passes before the parameter window
// lists it.
#include "ParameterFilter.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

namespace {

TEST(ParameterRanges, PerModelGroup)
{
    const struct {
        uint32_t product;
        const char* index;
        int expected;
    } cases[] = {
        // the stepper modules: 0x8000 to 0x8FFF
        {kProductQX3110, "8000", 0},
        {kProductQX3110, "8FFF", 0},
        {kProductQX3140, "8310", 0},
        {kProductQX3110, "7010", -1},
        {kProductQX3110, "9000", -1},
        {kProductQX3110, "6083", -1},
        // the drives: 0x2000 to 0x4FFF and the CiA 402 list on every axis
        {kProductQX3145, "2000", 0},
        {kProductQX3145, "4FFF", 0},
        {kProductQX3145, "1FFF", -1},
        {kProductQX3145, "5000", -1},
        {kProductQX3145, "6083", 0},
        {kProductQX3145, "6883", 0},
        {kProductQX3148, "7083", 0},
        {kProductQX3148, "7883", 0},
        {kProductQX3145, "605A", 0},
        {kProductQX3145, "60C6", 0},
        {kProductQX3145, "6099", 0},
        {kProductQX3145, "6040", -1},
        {kProductQX3145, "6882", -1},
        {kProductQX3145, "60C7", -1},
        {kProductQX3145, "8083", -1},
        {kProductQX3145, "6083:01", -1},
        // the encoder modules: 0x8000 to 0x80FF
        {kProductQX3300, "8000", 0},
        {kProductQX3257, "80FF", 0},
        {kProductQX3257, "8100", -1},
        {kProductQX3257, "F008", -1},
        // any other product: none
        {4660, "8000", -1},
        {4660, "2000", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chkSupEEPROM(c.product, c.index), c.expected) << modelName(c.product) << " " << c.index;
}

DictionaryEntry entry(const char* index, const char* access)
{
    return DictionaryEntry{index, "name", access, "0x0000(0)", "UINT", "16", {}};
}

TEST(ParameterObjects, AccessOfTheObjectAndItsSubObjects)
{
    const struct {
        const char* what;
        DictionaryObject object;
        bool listed;
    } cases[] = {
        {"RW number", {entry("8051", "RW"), {}}, true},
        {"RO number", {entry("8051", "RO"), {}}, false},
        {"no access, no sub-objects", {entry("8051", ""), {}}, true},
        {"lower-case ro is not RO", {entry("8051", "ro"), {}}, true},
        {"one RW sub-object among RO ones", {entry("8010", ""), {entry("8010:01", "RO"), entry("8010:02", "RW")}}, true},
        {"all sub-objects RO or without access",
         {entry("8010", "RW"), {entry("8010:01", "RO"), entry("8010:02", "")}},
         false},
        {"lower-case rw is not RW", {entry("8010", ""), {entry("8010:01", "rw")}}, false},
        {"outside the ranges", {entry("7010", "RW"), {}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isParameterObject(kProductQX3110, c.object), c.listed) << c.what;
}

} // namespace
