// The KDXSIM_ interface: injected failures, the call log in memory and in the KDXSIM_LOG
// file, virtual time, and the library shared with the utility's own binding.
#include "SimFixture.h"
#include "TamselKordaxLib.h"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using TestInterface = SimTest;

std::string readAll(const std::string& path)
{
    // The whole file is read as raw bytes, so the exact log content, line endings included, can be
    // compared.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(TestInterface, InjectedFailureIsUsedUpThenCallsWorkAgain)
{
    // Arms the next two KDX_Init calls to return kKdxNicInitFailure. The third call runs normally.
    KDXSIM_FailNext("KDX_Init", 2, kKdxNicInitFailure);
    uint32_t count = 99;
    EXPECT_EQ(KDX_Init(1, &count), kKdxNicInitFailure);
    EXPECT_EQ(count, 99u) << "an injected failure does nothing else";
    EXPECT_EQ(masterState().result, kKdxAdapterNotOpen);
    EXPECT_EQ(KDX_Init(1, &count), kKdxNicInitFailure);
    EXPECT_EQ(init(1), 6u);

    // Three failures are armed but only one is used. The zero-count call below drops the other
    // two.
    KDXSIM_FailNext("KDX_GetMasterState", 3, kKdxWorkingCounterError);
    EXPECT_EQ(masterState().result, kKdxWorkingCounterError);
    KDXSIM_FailNext("KDX_GetMasterState", 0, 0);
    EXPECT_EQ(masterState().result, kKdxOk) << "a count of 0 withdraws what was pending";

    KDXSIM_FailNext("KDX_Read_Alias", 1, 12345);
    uint16_t value = 0;
    EXPECT_EQ(KDX_Read_Alias(0, &value), 12345) << "any code can be injected";
    // Injected results are logged like real ones.
    EXPECT_NE(std::string(KDXSIM_CallLog()).find("KDX_Read_Alias(0) = 12345\n"), std::string::npos);

    KDXSIM_FailNext("KDX_Write_Alias", 5, kKdxSdoNoResponse);
    // The reset drops the five pending failures and also closes the network, which is why init
    // runs again.
    KDXSIM_Reset();
    EXPECT_EQ(init(1), 6u);
    EXPECT_EQ(KDX_Write_Alias(0, 1), kKdxOk) << "a reset clears pending failures";
}

TEST_F(TestInterface, CallLogListsInputsAndResults)
{
    uint16_t count = 0;
    uint32_t slaves = 0;
    uint32_t word = 0;
    uint32_t abortCode = 0;
    char name[kKdxNameBufferSize];
    // Called before any KDX_Init, so it fails with -1 and is logged all the same.
    KDX_GetDeviceName(0, name);
    KDX_GetAdapterInfo(&count, 1, name);
    KDX_Init(1, &slaves);
    KDX_GetSdoObject(0, 0x100A, 0, 4, &word, &abortCode);
    KDX_SetSdoObject(5, 0x8011, 11, 2, 4294967295u, &abortCode);
    KDX_Write_Alias(2, 65535);
    KDX_FirmwareUpdate(0, "QX-3110.efw", "C:\\fw\\\"new\"\n.efw");
    KDX_MC_AxisMoveVel(1, 3, -2000, 100, 200);
    KDX_MC_AxisHomeStart(2, 1, 35, 100, 10, 1000, 1000, -5, 0, 0.5);
    KDX_MC_EnableEncEquidCompare(4, 1, -1, -100, 25);
    KDX_StartDeviceOpTask(1, 20, 20);
    KDX_GetMasterState(&slaves, &slaves, &slaves, &slaves);
    // Each line is the function name with its input arguments and result; output pointers are left
    // out. Object indices are printed in hex, numbers in decimal, unsigned values without a sign,
    // and doubles as given. Strings are quoted with backslashes and quotes escaped and a newline
    // shown as \x0A.
    EXPECT_STREQ(KDXSIM_CallLog(), "KDX_GetDeviceName(0) = -1\n"
                                   "KDX_GetAdapterInfo(1) = 0\n"
                                   "KDX_Init(1) = 0\n"
                                   "KDX_GetSdoObject(0, 0x100A, 0, 4) = 0\n"
                                   "KDX_SetSdoObject(5, 0x8011, 11, 2, 4294967295) = -13\n"
                                   "KDX_Write_Alias(2, 65535) = 0\n"
                                   "KDX_FirmwareUpdate(0, \"QX-3110.efw\", \"C:\\\\fw\\\\\\\"new\\\"\\x0A.efw\") = -9\n"
                                   "KDX_MC_AxisMoveVel(1, 3, -2000, 100, 200) = -7\n"
                                   "KDX_MC_AxisHomeStart(2, 1, 35, 100, 10, 1000, 1000, -5, 0, 0.5) = -7\n"
                                   "KDX_MC_EnableEncEquidCompare(4, 1, -1, -100, 25) = -7\n"
                                   "KDX_StartDeviceOpTask(1, 20, 20) = 0\n"
                                   "KDX_GetMasterState() = 0\n");

    // Clearing empties only the log; the open network stays, so the next call still succeeds.
    KDXSIM_ClearCallLog();
    EXPECT_STREQ(KDXSIM_CallLog(), "");
    KDX_StopDeviceOpTask(1);
    EXPECT_STREQ(KDXSIM_CallLog(), "KDX_StopDeviceOpTask(1) = 0\n");
    KDXSIM_Reset();
    EXPECT_STREQ(KDXSIM_CallLog(), "");
}

TEST_F(TestInterface, LogFileGetsTheSameLinesAppended)
{
    const std::string logPath = path("session.log");
    {
        std::ofstream earlier(logPath);
        earlier << "earlier session\n";
    }
    // Set after the earlier content is written. The lines are appended after it rather than
    // replacing it.
    g_setenv("KDXSIM_LOG", logPath.c_str(), TRUE);
    uint32_t count = 0;
    KDX_Init(1, &count);
    KDXSIM_FailNext("KDX_StopDeviceOpTask", 1, kKdxNotOperational);
    KDX_StopDeviceOpTask(1);
    // A null output pointer gives -6, and that result is logged too.
    KDX_Read_Alias(9, nullptr);
    const std::string logged = KDXSIM_CallLog();
    g_unsetenv("KDXSIM_LOG");
    // Made after KDXSIM_LOG is unset, so this call does not reach the file.
    KDX_Init(0, &count);

    EXPECT_EQ(logged, "KDX_Init(1) = 0\nKDX_StopDeviceOpTask(1) = -7\nKDX_Read_Alias(9) = -6\n");
    EXPECT_EQ(readAll(logPath), "earlier session\n" + logged);
}

TEST_F(TestInterface, VirtualTimeMovesOnlyWhenAdvanced)
{
    KDXSIM_UseVirtualTime(1);
    const long long start = KDXSIM_Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(KDXSIM_Now(), start);
    KDXSIM_AdvanceTime(1500);
    EXPECT_EQ(KDXSIM_Now(), start + 1500);
    // A negative advance leaves the clock where it is.
    KDXSIM_AdvanceTime(-5);
    EXPECT_EQ(KDXSIM_Now(), start + 1500) << "time never runs backwards";

    KDXSIM_UseVirtualTime(0);
    const long long real = KDXSIM_Now();
    // Real time resumes from the virtual reading, so the clock does not step back.
    EXPECT_GE(real, start + 1500) << "switching back continues from the virtual reading";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(KDXSIM_Now(), real + 20);

    KDXSIM_UseVirtualTime(1);
    KDXSIM_Reset();
    const long long afterReset = KDXSIM_Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // After the reset, 20 ms of real sleep show on the clock, so virtual time is off.
    EXPECT_GE(KDXSIM_Now(), afterReset + 20) << "a reset returns to real time";
}

TEST_F(TestInterface, CallsFromSeveralThreadsAreSerialised)
{
    ASSERT_EQ(init(1), 6u);
    KDXSIM_ClearCallLog();
    constexpr int kCallsPerThread = 300;
    // Each iteration makes two logged calls. Two threads of 300 iterations each make 4 * 300
    // lines, and each slave's last written alias is 299. A failed SDO read ends that thread early.
    auto hammer = [](uint32_t slave) {
        for (int i = 0; i < kCallsPerThread; ++i) {
            uint32_t word = 0;
            uint32_t abortCode = 0;
            if (KDX_GetSdoObject(slave, 0x1018, 2, 4, &word, &abortCode) != kKdxOk) return;
            KDX_Write_Alias(slave, static_cast<uint16_t>(i));
        }
    };
    std::thread first(hammer, 0);
    std::thread second(hammer, 1);
    first.join();
    second.join();
    const std::string log = KDXSIM_CallLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4 * kCallsPerThread);
    EXPECT_EQ(alias(0), kCallsPerThread - 1);
    EXPECT_EQ(alias(1), kCallsPerThread - 1);
}

// The utility's own binding loads the library file and resolves every KDX_ function; it
// then works on the same network as this test.
TEST_F(TestInterface, UtilityBindingSharesTheNetwork)
{
    // ECAT_RUN_DIR locates the built library file. The binding's calls take references in place of
    // the raw output pointers.
    TamselKordaxLib library(ECAT_RUN_DIR "/KordaxMotion.dll");
    uint16_t count = 0;
    std::string rawName;
    ASSERT_EQ(library.KDX_GetAdapterInfo(count, 1, rawName), kKdxOk);
    EXPECT_EQ(rawName, "Virtual EtherCAT segment");
    uint32_t slaves = 0;
    ASSERT_EQ(library.KDX_Init(1, slaves), kKdxOk);
    uint32_t version = 0;
    uint32_t abortCode = 0;
    ASSERT_EQ(library.KDX_GetSdoObject(0, 0x100A, 0, 4, version, abortCode), kKdxOk);
    EXPECT_EQ(version, 0x30312E31u);
    EXPECT_EQ(masterState().slaves, 6u) << "opened through the binding, seen through the linked library";
    EXPECT_NE(std::string(KDXSIM_CallLog()).find("KDX_Init(1) = 0\n"), std::string::npos);
}

} // namespace
