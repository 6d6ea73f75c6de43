/*
 * Pins the contents of the library result-text table and of the model table: the entry count,
 * lookups that hit or miss, the fallback text that resultText builds, the six model rows in order,
 * and how each product constant sorts into the motion group or the encoder group.
 */
#include "ErrorDict.h"
#include "StSlaveIdentify.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorDictTable, HoldsExactlyTheLibraryResults)
{
    EXPECT_EQ(ErrorDict::size(), 54);
    EXPECT_EQ(ErrorDict::find(0), nullptr);
    EXPECT_EQ(ErrorDict::find(11), nullptr);
    EXPECT_STREQ(ErrorDict::find(-7), "Master is not in state OPERATIONAL");
    EXPECT_STREQ(ErrorDict::find(10), "KORDAX SDK does not support current PC platform ");
    EXPECT_STREQ(ErrorDict::find(-255), "KDXM_QX3X_BUSY_SETTING_INITIAL_CFG");
}

TEST(ErrorDictTable, NamesCodesWithoutEntry)
{
    // resultText gives the text the table holds for a code. Otherwise it gives "Unknown error code
    // " followed by the number, as for 0 and -999.
    EXPECT_EQ(resultText(-12), "No SDO response received");
    EXPECT_EQ(resultText(0), "Unknown error code 0");
    EXPECT_EQ(resultText(-999), "Unknown error code -999");
}

TEST(ModelTable, HoldsTheSixModelsInOrder)
{
    const StSlaveIdentify table;
    // The rows are compared as parallel vectors, so position i of Name, ProductCode and RevisionNO
    // describes the same model. Found and SlaveDc start at 0 for every row.
    ASSERT_EQ(table.cnt, 6);
    const std::vector<std::string> names = {"QX-3110", "QX-3140", "QX-3145", "QX-3300", "QX-3257", "QX-3148"};
    const std::vector<uint32_t> codes = {0x311053, 0x314053, 0x314550, 0xCE4, 0x325754, 0x31480044};
    const std::vector<uint32_t> revisions = {0x10000, 0x10000, 0, 0x10000, 0x20000, 0};
    EXPECT_EQ(table.Name, names);
    EXPECT_EQ(table.ProductCode, codes);
    EXPECT_EQ(table.RevisionNO, revisions);
    for (int row = 0; row < table.cnt; ++row) {
        EXPECT_EQ(table.Vendor[row], 0x544D4Cu);
        EXPECT_EQ(table.Found[row], 0);
        EXPECT_EQ(table.SlaveDc[row], 0);
    }
}

TEST(ModelTable, UnknownProductMatchesNoRow)
{
    // rowOf answers -1 for a code that is in no row, and modelName turns such a code into empty
    // text.
    EXPECT_EQ(StSlaveIdentify().rowOf(1234), -1);
    EXPECT_EQ(modelName(1234), "");
    EXPECT_EQ(modelName(kProductQX3257), "QX-3257");
}

TEST(ModelTable, SortsModelsIntoMotionAndEncoder)
{
    for (uint32_t code : {kProductQX3110, kProductQX3140, kProductQX3145, kProductQX3148}) {
        EXPECT_TRUE(isMotionModel(code)) << code;
        EXPECT_FALSE(isEncoderModel(code)) << code;
    }
    for (uint32_t code : {kProductQX3300, kProductQX3257}) {
        EXPECT_TRUE(isEncoderModel(code)) << code;
        EXPECT_FALSE(isMotionModel(code)) << code;
    }
}

} // namespace
