// The master library and ecat-virtual-modules over real frames on the veth pair that
// scripts/with-virtual-wire.sh sets up: scan, identity, aliases over a restart of the
// modules, state changes, an unplugged module and a pulled cable, SDO transfers with the
// modules' EEPROM stores and their real waits, firmware downloads, and what Wireshark's
// dissector makes of the frames, mailboxes included.
#include "KdxResult.h"
#include "ModulesProcess.h"
#include "StoreSequence.h"
#include "WireLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const uint32_t kProductCodes[6] = {0x311053, 0x314053, 0x314550, 0xCE4, 0x325754, 0x31480044};
const uint32_t kRevisions[6] = {0x10000, 0x10000, 0, 0x10000, 0x20000, 0};
const char* const kNames[6] = {"QX-3110", "QX-3140", "QX-3145", "QX-3300", "QX-3257", "QX-3148"};

// Returns the variable's value, or an empty string when it is unset, so callers test for absence
// with empty().
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Reads the whole file into a string; a file that does not exist or cannot be opened yields an
// empty string, which lets the polling lambdas below wait for a file that is not there yet.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command; its output.
std::string shell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// Signal 0 delivers nothing; kill only checks that the process exists and may be signalled, so
// this works as a liveness probe.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// 0xDEAD in each field marks a value that KDX_GetMasterState did not write.
struct MasterReading {
    uint32_t link = 0xDEAD, slaves = 0xDEAD, alState = 0xDEAD, workingCounter = 0xDEAD;
};

// A failing call is recorded as a non-fatal failure, and the reading is still returned with
// whatever the call left in it, so polling lambdas can go on calling it.
MasterReading masterState()
{
    MasterReading reading;
    EXPECT_EQ(KDX_GetMasterState(&reading.link, &reading.slaves, &reading.alState, &reading.workingCounter), kKdxOk);
    return reading;
}

// Each test needs the environment that the wrapper script sets up, and starts and ends without a
// simnet.xml in the modules' folder, so a test that unplugs modules cannot pass its layout on to
// the next test.
class WireSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both values are exported by the wrapper; without them restartModules and writeSimnet
        // would not know which process or folder to use.
        folder_ = environment("KDX_WIRE_MODULES_FOLDER");
        pidFile_ = environment("KDX_WIRE_MODULES_PIDFILE");
        ASSERT_FALSE(folder_.empty() || pidFile_.empty())
            << "run inside scripts/with-virtual-wire.sh, which starts the modules and names their folder";
        // The adapter test and every tshark capture use the name ecm0, so the master must be given
        // exactly that interface.
        ASSERT_EQ(environment("KDX_INTERFACES"), "ecm0");
        removeSimnet();
    }

    void TearDown() override { removeSimnet(); }

    // Returns the slave count that KDX_Init reports for adapter 0. If the call never sets it,
    // 0xDEAD remains, which cannot equal the expected 6.
    uint32_t init()
    {
        uint32_t count = 0xDEAD;
        EXPECT_EQ(KDX_Init(0, &count), kKdxOk);
        return count;
    }

    // The modules take a changed simnet.xml with the next frame; a new modification time
    // makes sure they see it as changed.
    void writeSimnet(const std::string& xml)
    {
        const std::string path = folder_ + "/simnet.xml";
        std::ofstream(path) << xml;
        // Each write is stamped one second further ahead than the last: the first at now+1 s, the
        // second at now+2 s. Two writes within one file-system time step therefore still carry
        // different times.
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++bump_));
    }

    void removeSimnet() { fs::remove(folder_ + "/simnet.xml"); }

    // The pid file holds the id as text; stol skips leading blanks and stops at the trailing
    // newline.
    pid_t modulesPid() { return static_cast<pid_t>(std::stol(fileText(pidFile_))); }

    // Ends the modules' program as a user would, and starts it again in its folder.
    void restartModules()
    {
        // The order matters. The old process must be gone before the new one opens ecs0. The " on
        // ecs0" lines are counted before the start, so the wait below can tell the new start line
        // from earlier ones.
        const pid_t old = modulesPid();
        ASSERT_EQ(::kill(old, SIGTERM), 0);
        ASSERT_TRUE(holdsWithin(3000, [&] { return !alive(old); })) << "SIGTERM ends the modules' program";
        const std::string log = environment("KDX_WIRE_MODULES_LOG");
        // The stop line shows that the program went through its own SIGTERM handling rather than
        // being killed outright.
        EXPECT_NE(fileText(log).find("ecat-virtual-modules: stopped"), std::string::npos);
        const size_t startsBefore = count(fileText(log), " on ecs0");
        // The program is started in the background from its folder. echo $! overwrites the pid
        // file, so later calls to modulesPid see the new process. Its output is appended to the
        // same log that the counts are taken from.
        std::system(("cd '" + folder_ + "' && " ECAT_RUN_DIR "/ecat-virtual-modules --interface ecs0 >>'" + log +
                     "' 2>&1 & echo $! >'" + pidFile_ + "'")
                        .c_str());
        ASSERT_TRUE(holdsWithin(3000, [&] { return count(fileText(log), " on ecs0") > startsBefore; }))
            << fileText(log);
    }

    // Starts tshark on the master's end; it captures once a frame shows.
    void startCapture(const std::string& name)
    {
        // The capture, live-output and error files sit in gtest's temporary directory and are
        // named after the test. The old capture is removed so that a file from an earlier run
        // cannot be read.
        capture_ = testing::TempDir() + "/" + name + ".pcapng";
        shown_ = testing::TempDir() + "/" + name + ".shown";
        errors_ = testing::TempDir() + "/" + name + ".err";
        fs::remove(capture_);
        // -P with -l prints a summary line per packet as it arrives while also writing the file.
        // The shell echoes tshark's background pid, which stol parses.
        tshark_ = static_cast<pid_t>(std::stol(shell("tshark -i ecm0 -w '" + capture_ + "' -P -l >'" + shown_ +
                                                     "' 2>'" + errors_ + "' </dev/null & echo $!")));
        // Each poll sends a master-state request so that there is traffic to see. A first summary
        // line in shown_ proves the capture is running. The wait gives up after 10 s.
        ASSERT_TRUE(holdsWithin(10000,
                                [&] {
                                    masterState();
                                    return !fileText(shown_).empty();
                                }))
            << "tshark does not capture: " << fileText(errors_);
    }

    // The capture hands frames on in blocks, the last one after its time limit (a second) or
    // never when stopped before it: the stop waits for that.
    void stopCapture()
    {
        // The two-second pause outlasts the one-second block limit, so the last frames are in the
        // file before SIGINT. SIGINT lets tshark close the file. The check then rereads the file
        // with a filter for malformed packets or expert items; empty output means neither
        // occurred.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ::kill(tshark_, SIGINT);
        ASSERT_TRUE(holdsWithin(10000, [&] { return !alive(tshark_); }));
        EXPECT_EQ(shell("tshark -r '" + capture_ + "' -Y '_ws.malformed || _ws.expert' 2>/dev/null"), "")
            << "no malformed packet and no expert item";
    }

    // The fields of the captured frames, one line each; only those that the display filter
    // lets through when one is given.
    std::string captured(const std::string& filter, const std::string& fields)
    {
        // With an empty filter there is no -Y, and every frame yields a line. "/t" is tshark's
        // escape for a tab separator. For example, captured("", "-e eth.src") gives one source
        // address per line.
        const std::string display = filter.empty() ? "" : " -Y '" + filter + "'";
        return shell("tshark -r '" + capture_ + "'" + display + " -T fields -E separator=/t " + fields +
                     " 2>/dev/null");
    }

    // Counts occurrences, overlapping ones included, because each search resumes one character
    // after the last hit: "aaa" holds "aa" twice.
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }

    std::string folder_;
    std::string pidFile_;
    // gtest builds a new fixture for every test, so this counter starts at 0 in each test and
    // grows by one per writeSimnet.
    int bump_ = 0;
    std::string capture_, shown_, errors_;
    // Set by startCapture and signalled by stopCapture; it stays 0 in tests that never capture.
    pid_t tshark_ = 0;
};

TEST_F(WireSession, ScanFindsTheSixModulesWithTheirIdentity)
{
    uint16_t adapters = 0;
    char name[kKdxNameBufferSize] = {};
    // Asks for adapter index 0; the single veth end must be the only adapter.
    ASSERT_EQ(KDX_GetAdapterInfo(&adapters, 0, name), kKdxOk);
    EXPECT_EQ(adapters, 1);
    EXPECT_STREQ(name, "ecm0");

    ASSERT_EQ(init(), 6u);
    for (uint16_t slave = 0; slave < 6; ++slave) {
        ASSERT_EQ(KDX_GetDeviceName(slave, name), kKdxOk);
        EXPECT_STREQ(name, kNames[slave]);
        uint32_t value = 0, abortCode = 0;
        // Object 0x1018 is the CoE identity object: subindex 2 holds the product code and subindex
        // 3 the revision number.
        ASSERT_EQ(KDX_GetSdoObject(slave, 0x1018, 2, 4, &value, &abortCode), kKdxOk);
        EXPECT_EQ(value, kProductCodes[slave]) << kNames[slave];
        ASSERT_EQ(KDX_GetSdoObject(slave, 0x1018, 3, 4, &value, &abortCode), kKdxOk);
        EXPECT_EQ(value, kRevisions[slave]) << kNames[slave];
        uint16_t alias = 0xDEAD;
        ASSERT_EQ(KDX_Read_Alias(slave, &alias), kKdxOk);
        EXPECT_EQ(alias, 0);
    }
    // Slave 6 is one past the last of the six, so the library rejects it.
    EXPECT_EQ(KDX_GetDeviceName(6, name), kKdxInvalidSlave);
    const MasterReading state = masterState();
    EXPECT_EQ(state.link, 1u);
    EXPECT_EQ(state.slaves, 6u);
    // In EtherCAT's AL state coding, 2 is Pre-Operational, which is where init leaves the network;
    // 8, used in later tests, is Operational.
    EXPECT_EQ(state.alState, 2u);
    EXPECT_EQ(state.workingCounter, 6u);
}

TEST_F(WireSession, OpTaskMovesTheNetworkToOperationalAndBackWithTheCallsLogged)
{
    const std::string log = testing::TempDir() + "/wire-calls.log";
    fs::remove(log);
    // KDXSIM_LOG is set before KDX_Init, so each later call is logged with its arguments and
    // result. It is unset before the file is read.
    setenv("KDXSIM_LOG", log.c_str(), 1);
    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    EXPECT_EQ(masterState().alState, 8u);
    // There is only adapter 0 here. The log line for this call shows the value that
    // kKdxInvalidAdapter has as the library prints it.
    EXPECT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxInvalidAdapter);
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    EXPECT_EQ(masterState().alState, 2u);
    unsetenv("KDXSIM_LOG");
    // The log must list the calls in the order they were made. masterState's calls appear as
    // KDX_GetMasterState() with no arguments shown.
    EXPECT_EQ(fileText(log), "KDX_Init(0) = 0\nKDX_StartDeviceOpTask(0, 20, 20) = 0\nKDX_GetMasterState() = 0\n"
                             "KDX_StartDeviceOpTask(1, 20, 20) = -3\nKDX_StopDeviceOpTask(0) = 0\n"
                             "KDX_GetMasterState() = 0\n");
}

TEST_F(WireSession, WrittenAliasSurvivesARestartOfTheModules)
{
    ASSERT_EQ(init(), 6u);
    // The alias is written to slave 2 only. Slave 1 is read after the restart to show that the
    // write did not spread to another slave.
    ASSERT_EQ(KDX_Write_Alias(2, 4464), kKdxOk);
    uint16_t alias = 0;
    ASSERT_EQ(KDX_Read_Alias(2, &alias), kKdxOk);
    EXPECT_EQ(alias, 4464);

    restartModules();
    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_Read_Alias(2, &alias), kKdxOk);
    EXPECT_EQ(alias, 4464) << "kept in the SII over the restart";
    ASSERT_EQ(KDX_Read_Alias(1, &alias), kKdxOk);
    EXPECT_EQ(alias, 0);
    // Writing 0 back puts the alias where the scan test expects it, on later runs as well.
    EXPECT_EQ(KDX_Write_Alias(2, 0), kKdxOk);
}

TEST_F(WireSession, UnpluggedModuleAndPulledCableShowInTheMasterState)
{
    ASSERT_EQ(init(), 6u);
    // The layout leaves out the fifth of the six modules, so the modules see one fewer on their
    // side.
    writeSimnet(R"(<SimNetwork><Adapter/><Adapter><Slave model="QX-3110"/><Slave model="QX-3140"/>
        <Slave model="QX-3145"/><Slave model="QX-3300"/><Slave model="QX-3148"/></Adapter></SimNetwork>)");
    EXPECT_TRUE(holdsWithin(2000, [] { return masterState().slaves == 5; })) << "a module unplugged";

    // ecs0 is the modules' end of the veth pair. Taking it down is what the master sees as a
    // pulled cable: no link, no slaves, AL state 0.
    ASSERT_EQ(std::system("ip link set ecs0 down"), 0);
    EXPECT_TRUE(holdsWithin(2000, [] { return masterState().link == 0; })) << "the cable pulled";
    const MasterReading pulled = masterState();
    EXPECT_EQ(pulled.slaves, 0u);
    EXPECT_EQ(pulled.alState, 0u);

    ASSERT_EQ(std::system("ip link set ecs0 up"), 0);
    EXPECT_TRUE(holdsWithin(3000, [] { return masterState().slaves == 5; })) << "the cable back in";
    removeSimnet();
    // Without simnet.xml the modules return to all six, and a new scan must find them again.
    EXPECT_TRUE(holdsWithin(2000, [] { return masterState().slaves == 6; }));
    EXPECT_EQ(init(), 6u);
}

// Copies exactly size raw bytes, NULs included, in memory order, so characters read into an
// integer can be compared as text.
std::string bytesText(const void* bytes, size_t size) { return std::string(static_cast<const char*>(bytes), size); }

TEST_F(WireSession, SdoTransfersGiveWhatTheVirtualNetworkGives)
{
    ASSERT_EQ(init(), 6u);
    uint32_t value = 0, abortCode = 0xDEAD;
    // The connect dialog's version: the first four characters.
    ASSERT_EQ(KDX_GetSdoObject(2, 0x100A, 0, 4, &value, &abortCode), kKdxOk);
    // Only the first four characters of the version string fit the 4-byte read.
    EXPECT_EQ(bytesText(&value, 4), "2.03");
    EXPECT_EQ(abortCode, 0u);
    uint32_t name[2] = {};
    // Seven bytes are read into an 8-byte buffer. Its last byte stays zero from the initialiser,
    // which is why the expected text ends in a NUL.
    ASSERT_EQ(KDX_GetSdoObject(2, 0x1008, 0, 7, name, &abortCode), kKdxOk);
    EXPECT_EQ(bytesText(name, 8), std::string("QX-3145\0", 8));

    // 0xFFFFFF85 is -123 in 32-bit two's complement. Reading it back must give the same bits.
    ASSERT_EQ(KDX_SetSdoObject(2, 0x607A, 0, 4, 0xFFFFFF85, &abortCode), kKdxOk);
    ASSERT_EQ(KDX_GetSdoObject(2, 0x607A, 0, 4, &value, &abortCode), kKdxOk);
    EXPECT_EQ(value, 0xFFFFFF85u);
    ASSERT_EQ(KDX_GetSdoObject(2, 0x1C12, 1, 0, &value, &abortCode), kKdxOk) << "size 0: the entry's own";
    uint32_t record[5] = {};
    ASSERT_EQ(KDX_GetSdoObject(2, 0x2000, 0, 18, record, &abortCode), kKdxOk);
    // record[0] holds the first four of the 18 bytes read.
    EXPECT_EQ(record[0], 0xD0010008u) << "the count in 16 bits, the motor type, the low byte of 2000";

    // Each row is one SDO read or write on slave 2 that must fail with kKdxSdoAccessFailed and
    // report the row's abort code. Writes send the value 1.
    const struct {
        bool write;
        uint16_t index;
        uint8_t subindex;
        uint16_t size;
        uint32_t abortCode;
    } refusals[] = {
        {false, 0x607A, 0, 2, 0x06070010}, {false, 0x7777, 0, 4, 0x06020000}, {false, 0x1018, 9, 4, 0x06090011},
        {true, 0x6064, 0, 4, 0x06010002},  {true, 0x6040, 0, 4, 0x06070012}, {true, 0x6040, 0, 1, 0x06070013},
        {false, 0x1008, 0, 0, 0x06070012},
    };
    for (const auto& r : refusals) {
        // Reset for every row, so a code left over from the previous row cannot pass for this one.
        abortCode = 0;
        const int16_t result = r.write ? KDX_SetSdoObject(2, r.index, r.subindex, r.size, 1, &abortCode)
                                       : KDX_GetSdoObject(2, r.index, r.subindex, r.size, &value, &abortCode);
        EXPECT_EQ(result, kKdxSdoAccessFailed) << std::hex << r.index;
        EXPECT_EQ(abortCode, r.abortCode) << std::hex << r.index;
    }
}

// The utility's store sequences through the master library.
class LibrarySdo : public SdoAccess {
public:
    explicit LibrarySdo(uint32_t slave) : slave_(slave) {}
    int16_t read(uint16_t index, uint8_t subindex, uint16_t size, uint32_t& value) override
    {
        uint32_t abortCode = 0;
        return KDX_GetSdoObject(slave_, index, subindex, size, &value, &abortCode);
    }
    int16_t write(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value) override
    {
        uint32_t abortCode = 0;
        return KDX_SetSdoObject(slave_, index, subindex, size, value, &abortCode);
    }

private:
    uint32_t slave_;
};

TEST_F(WireSession, EepromStoresKeepParametersAndArraysOverARestartOfTheModules)
{
    ASSERT_EQ(init(), 6u);
    const struct {
        const char* what;
        uint32_t slave;
        uint16_t index;
        uint8_t subindex;
        uint16_t size;
        uint32_t value;
        // A reference to one of the shared store-sequence vectors; nothing is copied.
        const std::vector<StoreStep>& store;
    } stores[] = {
        {"QX-3110 parameter through 0xF008", 0, 0x8010, 1, 2, 1234, kParameterStoreF008},
        {"QX-3145 parameter through 0x5000", 2, 0x2000, 2, 2, 2100, kParameterStore5000},
        {"QX-3257 compare array through 0xF008:07", 4, 0x2005, 1, 4, 123456, kArrayStore},
    };
    // A real clock, so the sequence's waits run against the modules' true timings.
    SystemClock clock; // the modules take 1 s and 4 s; the utility waits 3 s and 10 s
    uint32_t abortCode = 0;
    for (const auto& s : stores) {
        // The value is written, the store sequence runs, and then value+1 is written without a
        // store. After the restart only the stored value may come back: for example, 1234 stored,
        // 1235 written, 1234 read. This proves the store kept it and that a plain write did not.
        ASSERT_EQ(KDX_SetSdoObject(s.slave, s.index, s.subindex, s.size, s.value, &abortCode), kKdxOk) << s.what;
        LibrarySdo sdo(s.slave);
        const StoreOutcome outcome = runStoreSequence(s.store, sdo, clock);
        EXPECT_EQ(outcome.kind, StoreOutcome::Done) << s.what << ": result " << outcome.result << ", status "
                                                    << outcome.status;
        ASSERT_EQ(KDX_SetSdoObject(s.slave, s.index, s.subindex, s.size, s.value + 1, &abortCode), kKdxOk)
            << "not stored";
    }
    restartModules();
    ASSERT_EQ(init(), 6u);
    for (const auto& s : stores) {
        uint32_t value = 0;
        ASSERT_EQ(KDX_GetSdoObject(s.slave, s.index, s.subindex, s.size, &value, &abortCode), kKdxOk) << s.what;
        EXPECT_EQ(value, s.value) << s.what;
    }
}

TEST_F(WireSession, FirmwareDownloadChangesTheVersionAndAnotherModelsImageIsRefused)
{
    ASSERT_EQ(init(), 6u);
    uint32_t version = 0, abortCode = 0;
    // Slave 5 gets the image made for its own model; the version it reports must change
    // afterwards.
    EXPECT_EQ(KDX_FirmwareUpdate(5, "QX-3148.efw", ECAT_RUN_DIR "/firmware/QX-3148.efw"), kKdxOk);
    ASSERT_EQ(KDX_GetSdoObject(5, 0x100A, 0, 4, &version, &abortCode), kKdxOk);
    EXPECT_EQ(bytesText(&version, 4), "3.00");
    // An image for another model is refused by the module with kKdxFoeFailed. A path to a file
    // that does not exist fails on opening with kKdxOpenFileFailed.
    EXPECT_EQ(KDX_FirmwareUpdate(5, "QX-3148.efw", ECAT_RUN_DIR "/firmware/QX-3110.efw"), kKdxFoeFailed);
    EXPECT_EQ(KDX_FirmwareUpdate(5, "QX-3148.efw", ECAT_RUN_DIR "/firmware/none.efw"), kKdxOpenFileFailed);
    // A fresh scan followed by a read shows the module still reports the downloaded version.
    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_GetSdoObject(5, 0x100A, 0, 4, &version, &abortCode), kKdxOk);
    EXPECT_EQ(bytesText(&version, 4), "3.00") << "kept by the module";
}

// Splits on newlines. A trailing newline adds no empty entry, and empty text gives an empty
// vector, so tshark output with no matches compares equal to {}.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

TEST_F(WireSession, MailboxCaptureShowsTheSdoAndFoeFieldsThatWereSent)
{
    ASSERT_EQ(init(), 6u);
    const std::string image = testing::TempDir() + "/bare.efw";
    // The image is 1000 bytes of 'b' and is written before the capture starts, so only the
    // transfer itself is captured.
    std::ofstream(image, std::ios::binary) << std::string(1000, 'b'); // nine packets, the last one short
    startCapture("mailbox");
    uint32_t value = 0, abortCode = 0;
    uint32_t name[2] = {};
    ASSERT_EQ(KDX_SetSdoObject(2, 0x607A, 0, 4, 0x11223344, &abortCode), kKdxOk);
    ASSERT_EQ(KDX_GetSdoObject(2, 0x607A, 0, 4, &value, &abortCode), kKdxOk);
    ASSERT_EQ(KDX_GetSdoObject(0, 0x1008, 0, 7, name, &abortCode), kKdxOk);
    ASSERT_EQ(KDX_GetSdoObject(0, 0x1008, 0, 4, &value, &abortCode), kKdxOk) << "a string, cut";
    ASSERT_EQ(KDX_FirmwareUpdate(2, "bare.efw", image.c_str()), kKdxOk);
    stopCapture();

    // The source addresses of the master's end and the modules' end; they tell requests from
    // replies in every filter below.
    const std::string master = "eth.src == 10:00:00:00:00:01";
    const std::string slaves = "eth.src == 12:00:00:00:00:01";
    // What the master asked: a 4-byte expedited download, then uploads; the cut string needs
    // a complete access (refused: 0x1008 has no entries) and the entry's description.
    EXPECT_EQ(lines(captured(master + " && ecat_mailbox.coe.type == 2",
                             "-e ecat_mailbox.coe.sdoccsid -e ecat_mailbox.coe.sdoccsiu -e ecat_mailbox.coe.sdoidx "
                             "-e ecat_mailbox.coe.sdosub -e ecat_mailbox.coe.sdodata")),
              (std::vector<std::string>{"0x23\t\t0x607a\t0x00\t0x11223344", "\t0x40\t0x607a\t0x00\t",
                                        "\t0x40\t0x1008\t0x00\t", "\t0x40\t0x1008\t0x00\t", "\t0x50\t0x1008\t0x00\t"}));
    // Only one SDO Information request goes out: the cut string's read asks for the entry's
    // description, and no other transfer does.
    EXPECT_EQ(lines(captured(master + " && ecat_mailbox.coe.sdoinfoopcode",
                             "-e ecat_mailbox.coe.sdoinfoopcode -e ecat_mailbox.coe.sdoinfoindex")),
              (std::vector<std::string>{"5\t0x1008"}));
    // What the slaves answered (the last mailbox of the frame that came back is the reply).
    EXPECT_EQ(lines(captured(slaves + " && ecat_mailbox.coe.sdoscsiu",
                             "-E occurrence=l -e ecat_mailbox.coe.sdoidx -e ecat_mailbox.coe.sdodata "
                             "-e ecat_mailbox.coe.dsoldata")),
              (std::vector<std::string>{"0x607a\t0x11223344\t", "0x1008\t\t51582d33313130",
                                        "0x1008\t\t51582d33313130"}));
    // -E occurrence=l takes each field's last occurrence in a frame, which is the reply. Only one
    // abort may appear: the refused complete access.
    EXPECT_EQ(lines(captured(slaves + " && ecat_mailbox.coe.abortcode", "-E occurrence=l -e ecat_mailbox.coe.abortcode")),
              (std::vector<std::string>{"0x06010004"}));
    // The description reply must name the same index that was asked about.
    EXPECT_EQ(lines(captured(slaves + " && ecat_mailbox.coe.sdoinfodatatype",
                             "-E occurrence=l -e ecat_mailbox.coe.sdoinfoindex -e ecat_mailbox.coe.sdoinfodatatype")),
              (std::vector<std::string>{"0x1008\t0x0009"}))
        << "a visible string";

    // The firmware: the write request with the name, packets 1 to 9, the last one again after
    // the module's BUSY; acknowledged 0 to 9.
    std::vector<std::string> packets{"0x02\t\tbare.efw"};
    for (int packet = 1; packet <= 9; ++packet) packets.push_back("0x03\t" + std::to_string(packet) + "\t");
    packets.push_back("0x03\t9\t");
    EXPECT_EQ(lines(captured(master + " && ecat_mailbox.foe_opmode",
                             "-e ecat_mailbox.foe_opmode -e ecat_mailbox.foe_packetno -e ecat_mailbox.foe_filename")),
              packets);
    std::vector<std::string> acknowledged;
    // Ack 0 answers the write request and acks 1 to 9 the data. The first send of packet 9 draws
    // the BUSY rather than an ack, so each number is acknowledged exactly once.
    for (int packet = 0; packet <= 9; ++packet) acknowledged.push_back(std::to_string(packet));
    EXPECT_EQ(lines(captured(slaves + " && ecat_mailbox.foe_opmode == 4", "-E occurrence=l -e ecat_mailbox.foe_packetno")),
              acknowledged);
    // Opcode 6 is the BUSY answer; exactly one frame must carry it.
    EXPECT_EQ(lines(captured(slaves + " && ecat_mailbox.foe_opmode == 6", "-e ecat_mailbox.foe_opmode")).size(), 1u)
        << "one BUSY";
}

// One frame of a capture as tshark's fields show it; values of several datagrams are
// separated by commas.
struct CapturedFrame {
    std::string source;
    std::vector<std::string> commands, indices, adps, ados, counters;
};

// getline drops a trailing empty part, so one is added back: "a,b," gives {"a","b",""}. This keeps
// six columns when the last field is empty. Empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Base 0 reads "0x1001" as hex and "18" as decimal. Text that is not a number makes stol throw.
long number(const std::string& text) { return std::stol(text, nullptr, 0); }

TEST_F(WireSession, CaptureDecodesCleanlyAndShowsWhatTheMasterExpected)
{
    ASSERT_EQ(init(), 6u);
    // The scan is repeated inside the capture, so its frames are checked along with the task's
    // frames and the alias read.
    startCapture("wire-session");

    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    uint16_t alias = 0;
    ASSERT_EQ(KDX_Read_Alias(5, &alias), kKdxOk);
    stopCapture();

    const std::string fields = captured("", "-e eth.src -e ecat.cmd -e ecat.idx -e ecat.adp -e ecat.ado -e ecat.cnt");
    std::vector<CapturedFrame> frames;
    for (const std::string& line : split(fields, '\n')) {
        if (line.empty()) continue;
        const auto columns = split(line, '\t');
        // A frame that tshark did not decode as EtherCAT lacks fields, which shows up as a
        // different column count.
        ASSERT_EQ(columns.size(), 6u) << "not every frame decodes as EtherCAT: " << line;
        frames.push_back({columns[0], split(columns[1], ','), split(columns[2], ','), split(columns[3], ','),
                          split(columns[4], ','), split(columns[5], ',')});
    }
    // Fewer frames means the capture missed traffic; the fields and tshark's errors are printed to
    // help.
    ASSERT_GT(frames.size(), 50u) << fields << fileText(errors_);

    std::set<long> stations;
    size_t requests = 0;
    // The last frame is not considered as a request, because no reply could follow it.
    for (size_t n = 0; n + 1 < frames.size(); ++n) {
        const CapturedFrame& sent = frames[n];
        if (sent.source != "10:00:00:00:00:01") continue;
        ++requests;
        // With the device operation task running, its frame and another may be on the wire
        // together: the reply is the next frame back with the same index.
        size_t reply = n + 1;
        // The search stops at the last frame. If no match is found, the source and command checks
        // below fail on that frame.
        while (reply + 1 < frames.size() &&
               (frames[reply].source != "12:00:00:00:00:01" || frames[reply].indices != sent.indices))
            ++reply;
        const CapturedFrame& back = frames[reply];
        ASSERT_EQ(back.source, "12:00:00:00:00:01") << "frame " << n << ": every request comes back at once";
        ASSERT_EQ(back.commands, sent.commands) << "frame " << n;
        EXPECT_EQ(back.indices, sent.indices) << "frame " << n;
        EXPECT_EQ(back.ados, sent.ados) << "frame " << n;
        for (size_t d = 0; d < sent.commands.size(); ++d) {
            const long command = number(sent.commands[d]);
            const long counter = number(back.counters[d]);
            // The task's LRW, with a logical address: outputs written (2) and inputs read (1) by all six.
            if (command == 12) {
                EXPECT_EQ(counter, 18);
                continue;
            }
            const long adp = number(sent.adps[d]);
            const long adpBack = number(back.adps[d]);
            SCOPED_TRACE("frame " + std::to_string(n) + " datagram " + std::to_string(d));
            switch (command) {
            case 1: // APRD, APWR: one slave, every one counts the position on
            case 2:
                EXPECT_EQ(counter, 1);
                // Each slave adds one to the position address as the frame passes, so six slaves
                // add 6 in 16 bits. For example, a request sent to 0xFFFE comes back as 0x0004.
                EXPECT_EQ(adpBack, (adp + 6) & 0xFFFF);
                break;
            case 4: // FPRD, FPWR: the slave with that station address
            case 5:
                EXPECT_EQ(counter, 1);
                EXPECT_EQ(adpBack, adp);
                // Every fixed address used is collected, so the end can check that all six
                // stations were reached and no other.
                stations.insert(adp);
                break;
            case 7: // BRD, BWR: all six
            case 8:
                EXPECT_EQ(counter, 6);
                EXPECT_EQ(adpBack, adp + 6);
                break;
            default: ADD_FAILURE() << "the master sent command " << command;
            }
        }
    }
    // Every frame must belong to a request-reply pair, so the frame count is exactly twice the
    // number of requests.
    EXPECT_EQ(requests * 2, frames.size()) << "requests and replies only";
    EXPECT_EQ(stations, (std::set<long>{0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006})) << fields;
}

TEST_F(WireSession, CyclicSessionExchangesEveryCycleWhileSdoTransfersGoOn)
{
    ASSERT_EQ(init(), 6u);
    startCapture("cyclic");
    // The clock starts before the task, so ran covers the whole time the LRW was being sent.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    const MasterReading running = masterState();
    EXPECT_EQ(running.alState, 8u);
    EXPECT_EQ(running.workingCounter, 18u) << "the task's LRW: 3 for each module";
    // Mailbox traffic between the cycles: the drive's profile velocity written and read back.
    for (uint32_t velocity = 1000; velocity < 1100; ++velocity) {
        uint32_t value = 0, abortCode = 0;
        ASSERT_EQ(KDX_SetSdoObject(2, 0x6081, 0, 4, velocity, &abortCode), kKdxOk);
        ASSERT_EQ(KDX_GetSdoObject(2, 0x6081, 0, 4, &value, &abortCode), kKdxOk);
        ASSERT_EQ(value, velocity);
    }
    // A further 300 ms of cycles with no mailbox traffic before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(masterState().alState, 2u);
    stopCapture();

    // The set-up: each module's PDO assignment written by SDO (count 0, the PDOs, the count).
    const std::string master = "eth.src == 10:00:00:00:00:01";
    // Five modules write six entries each and one writes eighteen: 5 × 6 + 18 = 48 requests.
    EXPECT_EQ(lines(captured(master + " && ecat_mailbox.coe.sdoidx == 0x1c12", "-e ecat_mailbox.coe.sdosub")).size(),
              5u * (1 + 4 + 1) + (1 + 16 + 1));
    // Seven, twenty-two and four times six: 7 + 22 + 24 = 53 requests.
    EXPECT_EQ(lines(captured(master + " && ecat_mailbox.coe.sdoidx == 0x1c13", "-e ecat_mailbox.coe.sdosub")).size(),
              (1 + 5 + 1) + (1 + 20 + 1) + 4u * (1 + 4 + 1));
    // Then one LRW over the whole image every millisecond, each back with all 18 counts.
    const auto sent = lines(captured(master + " && ecat.cmd == 12", "-e ecat.subframe.length"));
    // The bounds depend on how long the task ran: if ran is 2000 ms, more than 1500 and fewer than
    // 2010 LRWs must have been sent.
    EXPECT_GT(sent.size(), static_cast<size_t>(ran.count()) * 8 / 10 - 100) << "about one a millisecond";
    EXPECT_LT(sent.size(), static_cast<size_t>(ran.count()) + 10);
    for (const std::string& length : std::set<std::string>(sent.begin(), sent.end()))
        EXPECT_EQ(number(length), 66 + 264 + 112 + 56 + 80 + 112) << "the six images";
    const auto counts = lines(captured("eth.src == 12:00:00:00:00:01 && ecat.cmd == 12", "-e ecat.cnt"));
    EXPECT_EQ(counts.size(), sent.size()) << "every LRW came back";
    // The only count seen on any returning LRW may be 18.
    EXPECT_EQ(std::set<std::string>(counts.begin(), counts.end()), (std::set<std::string>{"18"}));
}

TEST_F(WireSession, ModuleRemovedWhileTheTaskRunsEndsItAndTheCountChanges)
{
    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    // The library reports the task's end on stderr; this capture collects that report for the
    // search below.
    testing::internal::CaptureStderr();
    // The last one: the others keep their places (a module that moves up is another one).
    writeSimnet(R"(<SimNetwork><Adapter/><Adapter><Slave model="QX-3110"/><Slave model="QX-3140"/>
        <Slave model="QX-3145"/><Slave model="QX-3300"/><Slave model="QX-3257"/></Adapter></SimNetwork>)");
    EXPECT_TRUE(holdsWithin(2000, [] { return masterState().slaves == 5; })) << "what the link watch compares";
    // Gives the report time to be written after the slave count has already changed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string reported = testing::internal::GetCapturedStderr();
    // Five modules at three counts each make 15 of the expected 18.
    EXPECT_NE(reported.find("the device operation task ends: the working counter was 15 of 18 for 10 cycles"),
              std::string::npos)
        << reported;
    // With the task gone, the working counter is the plain one per module that init gives: 5 here.
    EXPECT_EQ(masterState().workingCounter, 5u) << "the task no longer counts";
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    removeSimnet();
    EXPECT_TRUE(holdsWithin(2000, [] { return masterState().slaves == 6; }));
}

TEST_F(WireSession, AxisMovesThroughTheTaskAndTheMasterFollowsTheModule)
{
    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    // Returns -1 if the call does not write a state.
    const auto state = [] {
        int8_t now = -1;
        EXPECT_EQ(KDX_MC_GetAxisState(2, 0, &now), kKdxOk);
        return now;
    };
    ASSERT_EQ(KDX_MC_SetAxisServoON(2, 0, 1), kKdxOk);
    // Servo on must bring the axis to standstill within one second.
    ASSERT_TRUE(holdsWithin(1000, [&] { return state() == MC_AS_STANDSTILL; }));
    int32_t start = 0;
    ASSERT_EQ(KDX_MC_GetAxisActualPos(2, 0, &start), kKdxOk);
    // 100,000 steps at 50,000 steps/s: about 2 s, 50 steps a cycle.
    ASSERT_EQ(KDX_MC_AxisMoveRel(2, 0, 50000, 1000000, 1000000, 100000), kKdxOk);
    std::vector<int32_t> gaps;
    // Each poll records the module's position, read by SDO, minus the position the master shows. A
    // positive value means the module is ahead. Polling ends when the axis stands still.
    const bool arrived = holdsWithin(5000, [&] {
        int32_t master = 0;
        uint32_t module = 0, abortCode = 0;
        EXPECT_EQ(KDX_MC_GetAxisActualPos(2, 0, &master), kKdxOk);
        EXPECT_EQ(KDX_GetSdoObject(2, 0x6064, 0, 4, &module, &abortCode), kKdxOk);
        gaps.push_back(static_cast<int32_t>(module) - master);
        return state() == MC_AS_STANDSTILL;
    });
    ASSERT_TRUE(arrived) << "state " << int(state());
    int32_t end = 0;
    ASSERT_EQ(KDX_MC_GetAxisActualPos(2, 0, &end), kKdxOk);
    // The relative move must end exactly 100000 steps from the start.
    EXPECT_EQ(end - start, 100000);
    // What the panel shows is the last exchange's; the module's own, read by SDO just after,
    // is ahead by the cycle and the SDO's round trip: 50 steps a cycle. The machine may stall
    // the task now and then (docs/benchmarks.md), so the median counts.
    ASSERT_GT(gaps.size(), 20u);
    std::sort(gaps.begin(), gaps.end());
    // After sorting, the element at size/2 is the median. The limit of 100 steps is two cycles at
    // 50 steps each.
    EXPECT_LE(gaps[gaps.size() / 2], 100) << "steps the master was behind; at most " << gaps.back();
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
}

} // namespace
