// The master's reading of the tempupload file: numbers as the builder writes them, and a
// damaged file refused as a whole instead of read as other indices or endless lists.
#include "TempuploadLayouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// Builds one Slave element with a single RxPDO holding one entry at #x7000. `more` goes after the
// SyncManager, and pdoIndex defaults to the decimal text "5632". For example, slaveWith("1", "8")
// gives SubIndex 1 and BitLen 8.
std::string slaveWith(const std::string& subIndex, const std::string& bitLength, const std::string& more = "",
                      const std::string& pdoIndex = "5632")
{
    return "<Slave><ProductCode>#x00325754</ProductCode><SyncManager><RxPDO><Index>" + pdoIndex +
           "</Index><Entry><Index>#x7000</Index><SubIndex>" + subIndex + "</SubIndex><BitLen>" + bitLength +
           "</BitLen></Entry></RxPDO></SyncManager>" + more + "</Slave>";
}

struct FileCase {
    const char* name;
    std::string slave;
    bool read;
};

// Only the first case must be read. It expects " #x11\n" to become 0x11, with the hexadecimal mark
// and the blanks around it accepted. Each of the other cases needs to put one number out of range.
const FileCase kFileCases[] = {
    {"DecimalHexadecimalAndBlanks", slaveWith(" #x11\n", "32"), true},
    {"NegativeBitLength", slaveWith("1", "-1"), false},
    {"BitLengthBeyondAMappingEntry", slaveWith("1", "256"), false},
    {"SubIndexBeyond255", slaveWith("#x100", "8"), false},
    {"HexadecimalMarkInsideANumber", slaveWith("1#x2", "8"), false},
    {"EmptyNumber", slaveWith("", "8"), false},
    {"ProductCodeBeyond32Bits", "<Slave><ProductCode>4294967296</ProductCode></Slave>", false},
    {"PdoIndexBeyond16Bits", slaveWith("1", "8", "", "65536"), false},
    {"ChannelsMovingThePdoBeyond16Bits",
     slaveWith("1", "8", "<CiA402_ChannelCount>4</CiA402_ChannelCount><CiA402_Pdo_Inc>#x4000</CiA402_Pdo_Inc>",
               "#xA000"),
     false},
    {"ChannelCountThatWouldNeverEnd", slaveWith("1", "8", "<CiA402_ChannelCount>4000000000</CiA402_ChannelCount>"),
     false},
};

class TempuploadFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(TempuploadFile, ReadOrRefusedAsAWhole)
{
    const std::string path = ::testing::TempDir() + "tempupload-" + GetParam().name;
    // The temporary stream closes at the end of the statement, so the file is complete before
    // readTempupload opens it.
    std::ofstream(path) << "<EcatNetworkInfo>" << GetParam().slave << "</EcatNetworkInfo>";
    std::map<uint32_t, PlannedLayout> layouts;
    std::string error;
    EXPECT_EQ(readTempupload(path, layouts, error), GetParam().read) << error;
    if (GetParam().read) {
        ASSERT_EQ(layouts.count(0x00325754), 1u);
        // at() throws if the file produced no output PDO or no entry.
        const PlannedEntry& entry = layouts[0x00325754].outputs.at(0).entries.at(0);
        EXPECT_EQ(entry.index, 0x7000);
        EXPECT_EQ(entry.subindex, 0x11);
        EXPECT_EQ(entry.bitLength, 32);
    } else {
        // Every refusal must name the range in its message, not just fail.
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
    std::remove(path.c_str());
}

// The empty prefix keeps the test names short, and the generator uses each case's name, so names
// must be letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(, TempuploadFile, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
