// Calls that a real master refuses get the refusal's result code, and nothing crashes.
#include "SimFixture.h"

#include <functional>

namespace {

// One row of the table below: a label for test names, whether to scan first, the call to make, and
// the result code it must return.
struct BadCall {
    const char* what;
    bool scanFirst; // adapter 1 of the built-in network (six slaves) opened first
    std::function<int16_t()> call;
    int16_t expected;
};

// Scratch outputs shared by every row; the captureless lambdas name them directly, and no test
// reads their contents afterwards.
uint16_t u16;
uint32_t u32, u32b, u32c, u32d;
int32_t i32, i32b;
int8_t i8;
char name[kKdxNameBufferSize];

// Each row becomes one case of BadCalls. The first block runs with nothing opened, so each call
// expects kKdxAdapterNotOpen. Rows with scanFirst set run after adapter 1 is scanned, which finds
// six slaves at positions 0 to 5, so position 6 and above are out of range. The "counter" row
// passes a null pointer with no adapter open and still expects kKdxInvalidParameter, so the null
// check must come before the open check.
const BadCall kBadCalls[] = {
    // Before KDX_Init
    {"name", false, [] { return KDX_GetDeviceName(0, name); }, kKdxAdapterNotOpen},
    {"read alias", false, [] { return KDX_Read_Alias(0, &u16); }, kKdxAdapterNotOpen},
    {"write alias", false, [] { return KDX_Write_Alias(0, 1); }, kKdxAdapterNotOpen},
    {"master state", false, [] { return KDX_GetMasterState(&u32, &u32b, &u32c, &u32d); }, kKdxAdapterNotOpen},
    {"start", false, [] { return KDX_StartDeviceOpTask(1, 20, 20); }, kKdxAdapterNotOpen},
    {"stop", false, [] { return KDX_StopDeviceOpTask(1); }, kKdxAdapterNotOpen},
    {"sdo read", false, [] { return KDX_GetSdoObject(0, 0x1018, 2, 4, &u32, &u32b); }, kKdxAdapterNotOpen},
    {"sdo write", false, [] { return KDX_SetSdoObject(0, 0x1018, 2, 4, 1, &u32); }, kKdxAdapterNotOpen},
    {"firmware", false, [] { return KDX_FirmwareUpdate(0, "QX-3110.efw", "/tmp/QX-3110.efw"); }, kKdxAdapterNotOpen},
    {"axis", false, [] { return KDX_MC_AxisStop(0, 0); }, kKdxAdapterNotOpen},
    {"encoder", false, [] { return KDX_MC_GetEncCount(0, 0, &i32); }, kKdxAdapterNotOpen},
    // Adapter numbers out of range
    {"adapter info", false, [] { return KDX_GetAdapterInfo(&u16, 2, name); }, kKdxInvalidAdapter},
    {"init", false, [] { return KDX_Init(2, &u32); }, kKdxInvalidAdapter},
    {"init 65535", true, [] { return KDX_Init(65535, &u32); }, kKdxInvalidAdapter},
    {"start other", true, [] { return KDX_StartDeviceOpTask(0, 20, 20); }, kKdxInvalidAdapter},
    {"stop other", true, [] { return KDX_StopDeviceOpTask(7); }, kKdxInvalidAdapter},
    // Slave positions out of range
    {"name", true, [] { return KDX_GetDeviceName(6, name); }, kKdxInvalidSlave},
    {"read alias", true, [] { return KDX_Read_Alias(6, &u16); }, kKdxInvalidSlave},
    {"write alias", true, [] { return KDX_Write_Alias(0xFFFFFFFF, 1); }, kKdxInvalidSlave},
    {"sdo read", true, [] { return KDX_GetSdoObject(6, 0x1018, 2, 4, &u32, &u32b); }, kKdxInvalidSlave},
    {"sdo write", true, [] { return KDX_SetSdoObject(100, 0x1018, 2, 4, 1, &u32); }, kKdxInvalidSlave},
    {"firmware", true, [] { return KDX_FirmwareUpdate(6, "QX-3110.efw", "/tmp/QX-3110.efw"); }, kKdxInvalidSlave},
    {"axis", true, [] { return KDX_MC_SetAxisServoON(6, 0, 1); }, kKdxInvalidSlave},
    {"encoder", true, [] { return KDX_MC_ResetEncCount(6, 0); }, kKdxInvalidSlave},
    // Null pointers, whether or not an adapter is open
    {"adapter count", false, [] { return KDX_GetAdapterInfo(nullptr, 0, name); }, kKdxInvalidParameter},
    {"adapter name", false, [] { return KDX_GetAdapterInfo(&u16, 0, nullptr); }, kKdxInvalidParameter},
    {"init count", false, [] { return KDX_Init(1, nullptr); }, kKdxInvalidParameter},
    {"name", true, [] { return KDX_GetDeviceName(0, nullptr); }, kKdxInvalidParameter},
    {"alias", true, [] { return KDX_Read_Alias(0, nullptr); }, kKdxInvalidParameter},
    {"link", true, [] { return KDX_GetMasterState(nullptr, &u32b, &u32c, &u32d); }, kKdxInvalidParameter},
    {"responding", true, [] { return KDX_GetMasterState(&u32, nullptr, &u32c, &u32d); }, kKdxInvalidParameter},
    {"al state", true, [] { return KDX_GetMasterState(&u32, &u32b, nullptr, &u32d); }, kKdxInvalidParameter},
    {"counter", false, [] { return KDX_GetMasterState(&u32, &u32b, &u32c, nullptr); }, kKdxInvalidParameter},
    {"sdo data", true, [] { return KDX_GetSdoObject(0, 0x1018, 2, 4, nullptr, &u32b); }, kKdxInvalidParameter},
    {"sdo read abort", true, [] { return KDX_GetSdoObject(0, 0x1018, 2, 4, &u32, nullptr); }, kKdxInvalidParameter},
    {"sdo write abort", true, [] { return KDX_SetSdoObject(0, 0x1018, 2, 4, 1, nullptr); }, kKdxInvalidParameter},
    {"firmware name", true, [] { return KDX_FirmwareUpdate(0, nullptr, "/tmp/x"); }, kKdxInvalidParameter},
    {"firmware path", true, [] { return KDX_FirmwareUpdate(0, "x", nullptr); }, kKdxInvalidParameter},
    {"axis position", true, [] { return KDX_MC_GetAxisActualPos(0, 0, nullptr); }, kKdxInvalidParameter},
    {"latch", true, [] { return KDX_MC_GetEncLatchCount(3, 0, &i8, nullptr); }, kKdxInvalidParameter},
    // Firmware download
    {"firmware file missing", true, [] { return KDX_FirmwareUpdate(0, "QX-3110.efw", "/nonexistent/QX-3110.efw"); }, kKdxOpenFileFailed},
    // Encoder channels outside OPERATIONAL
    {"compare", true, [] { return KDX_MC_GetEncNextComparePos(4, 0, &i8, &i32); }, kKdxNotOperational},
    {"ex latch", true, [] { return KDX_MC_GetEncExLatchCount(4, 0, &i32, &i32b); }, kKdxNotOperational},
    // Axes outside OPERATIONAL, whether or not the module has any
    {"servo", true, [] { return KDX_MC_SetAxisServoON(0, 0, 1); }, kKdxNotOperational},
    {"servo", true, [] { return KDX_MC_SetAxisServoON(3, 0, 1); }, kKdxNotOperational},
    {"home", true, [] { return KDX_MC_AxisHomeStart(1, 0, 35, 1, 1, 1, 1, 0, 0, 0.0); }, kKdxNotOperational},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadCall& bad, std::ostream* out) { *out << bad.what; }

// Mixes the simulator fixture into a gtest value-parameterized suite, so each case starts from the
// fixture's fresh state.
class BadCalls : public SimTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCalls, GetTheMastersResultCode)
{
    const BadCall& bad = GetParam();
    if (bad.scanFirst) {
        // init returns the number of slaves found, which is six for adapter 1 of the built-in
        // network. ASSERT stops the case before the call if the scan already went wrong.
        ASSERT_EQ(init(1), 6u);
    }
    EXPECT_EQ(bad.call(), bad.expected);
    // A scan leaves the network in PRE-OPERATIONAL, so a refused call must not change the slave
    // count or the AL state.
    if (bad.scanFirst) {
        EXPECT_EQ(masterState().slaves, 6u) << "the refused call left the network alone";
        EXPECT_EQ(masterState().alState, kAlStatePreOp);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadCalls, ::testing::ValuesIn(kBadCalls),
                         [](const ::testing::TestParamInfo<BadCall>& info) {
                             // Several labels repeat, such as "name" and "servo", so the row index
                             // is put first to keep gtest names unique; for example, row 4 becomes
                             // "4_start".
                             std::string name = std::to_string(info.index) + "_" + info.param.what;
                             // gtest accepts only letters, digits and underscores in names, so
                             // "sdo read" becomes "sdo_read". The unsigned char cast keeps isalnum
                             // defined for bytes above 127.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Even for an out-of-range adapter 9, the call reports the adapter count (two) but leaves the name
// buffer alone.
TEST_F(SimTest, AdapterInfoOutOfRangeStillReportsTheCount)
{
    uint16_t count = 0;
    char text[kKdxNameBufferSize] = "untouched";
    EXPECT_EQ(KDX_GetAdapterInfo(&count, 9, text), kKdxInvalidAdapter);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(text, "untouched");
}

TEST_F(SimTest, FailedInitKeepsTheOpenedAdapter)
{
    ASSERT_EQ(init(1), 6u);
    uint32_t count = 77;
    // The 77 sentinel shows that a refused KDX_Init writes no count, and the following check shows
    // that adapter 1 stays scanned.
    EXPECT_EQ(KDX_Init(5, &count), kKdxInvalidAdapter);
    EXPECT_EQ(count, 77u);
    EXPECT_EQ(masterState().slaves, 6u);
}

} // namespace
