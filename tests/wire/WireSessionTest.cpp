// The master library and ecat-virtual-modules over real frames on the veth pair that
// scripts/with-virtual-wire.sh sets up: scan, identity, aliases over a restart of the
// modules, state changes, an unplugged module and a pulled cable, and what Wireshark's
// dissector makes of the frames.
#include "KdxResult.h"
#include "WireLibrary.h"

#include <gtest/gtest.h>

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

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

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

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// Waits up to limitMs for the condition, checking every 20 ms.
template <typename Condition>
bool within(int limitMs, Condition condition)
{
    for (int waited = 0; waited <= limitMs; waited += 20) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct MasterReading {
    uint32_t link = 0xDEAD, slaves = 0xDEAD, alState = 0xDEAD, workingCounter = 0xDEAD;
};

MasterReading masterState()
{
    MasterReading reading;
    EXPECT_EQ(KDX_GetMasterState(&reading.link, &reading.slaves, &reading.alState, &reading.workingCounter), kKdxOk);
    return reading;
}

class WireSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = environment("KDX_WIRE_MODULES_FOLDER");
        pidFile_ = environment("KDX_WIRE_MODULES_PIDFILE");
        ASSERT_FALSE(folder_.empty() || pidFile_.empty())
            << "run inside scripts/with-virtual-wire.sh, which starts the modules and names their folder";
        ASSERT_EQ(environment("KDX_INTERFACES"), "ecm0");
        removeSimnet();
    }

    void TearDown() override { removeSimnet(); }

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
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++bump_));
    }

    void removeSimnet() { fs::remove(folder_ + "/simnet.xml"); }

    pid_t modulesPid() { return static_cast<pid_t>(std::stol(fileText(pidFile_))); }

    // Ends the modules' program as a user would, and starts it again in its folder.
    void restartModules()
    {
        const pid_t old = modulesPid();
        ASSERT_EQ(::kill(old, SIGTERM), 0);
        ASSERT_TRUE(within(3000, [&] { return !alive(old); })) << "SIGTERM ends the modules' program";
        const std::string log = environment("KDX_WIRE_MODULES_LOG");
        EXPECT_NE(fileText(log).find("ecat-virtual-modules: stopped"), std::string::npos);
        const size_t startsBefore = count(fileText(log), " on ecs0");
        std::system(("cd '" + folder_ + "' && " ECAT_RUN_DIR "/ecat-virtual-modules --interface ecs0 >>'" + log +
                     "' 2>&1 & echo $! >'" + pidFile_ + "'")
                        .c_str());
        ASSERT_TRUE(within(3000, [&] { return count(fileText(log), " on ecs0") > startsBefore; })) << fileText(log);
    }

    static size_t count(const std::string& text, const std::string& part)
    {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }

    std::string folder_;
    std::string pidFile_;
    int bump_ = 0;
};

TEST_F(WireSession, ScanFindsTheSixModulesWithTheirIdentity)
{
    uint16_t adapters = 0;
    char name[kKdxNameBufferSize] = {};
    ASSERT_EQ(KDX_GetAdapterInfo(&adapters, 0, name), kKdxOk);
    EXPECT_EQ(adapters, 1);
    EXPECT_STREQ(name, "ecm0");

    ASSERT_EQ(init(), 6u);
    for (uint16_t slave = 0; slave < 6; ++slave) {
        ASSERT_EQ(KDX_GetDeviceName(slave, name), kKdxOk);
        EXPECT_STREQ(name, kNames[slave]);
        uint32_t value = 0, abortCode = 0;
        ASSERT_EQ(KDX_GetSdoObject(slave, 0x1018, 2, 4, &value, &abortCode), kKdxOk);
        EXPECT_EQ(value, kProductCodes[slave]) << kNames[slave];
        ASSERT_EQ(KDX_GetSdoObject(slave, 0x1018, 3, 4, &value, &abortCode), kKdxOk);
        EXPECT_EQ(value, kRevisions[slave]) << kNames[slave];
        uint16_t alias = 0xDEAD;
        ASSERT_EQ(KDX_Read_Alias(slave, &alias), kKdxOk);
        EXPECT_EQ(alias, 0);
    }
    EXPECT_EQ(KDX_GetDeviceName(6, name), kKdxInvalidSlave);
    const MasterReading state = masterState();
    EXPECT_EQ(state.link, 1u);
    EXPECT_EQ(state.slaves, 6u);
    EXPECT_EQ(state.alState, 2u);
    EXPECT_EQ(state.workingCounter, 6u);
}

TEST_F(WireSession, OpTaskMovesTheNetworkToOperationalAndBackWithTheCallsLogged)
{
    const std::string log = testing::TempDir() + "/wire-calls.log";
    fs::remove(log);
    setenv("KDXSIM_LOG", log.c_str(), 1);
    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    EXPECT_EQ(masterState().alState, 8u);
    EXPECT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxInvalidAdapter);
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    EXPECT_EQ(masterState().alState, 2u);
    unsetenv("KDXSIM_LOG");
    EXPECT_EQ(fileText(log), "KDX_Init(0) = 0\nKDX_StartDeviceOpTask(0, 20, 20) = 0\nKDX_GetMasterState() = 0\n"
                             "KDX_StartDeviceOpTask(1, 20, 20) = -3\nKDX_StopDeviceOpTask(0) = 0\n"
                             "KDX_GetMasterState() = 0\n");
}

TEST_F(WireSession, WrittenAliasSurvivesARestartOfTheModules)
{
    ASSERT_EQ(init(), 6u);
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
    EXPECT_EQ(KDX_Write_Alias(2, 0), kKdxOk);
}

TEST_F(WireSession, UnpluggedModuleAndPulledCableShowInTheMasterState)
{
    ASSERT_EQ(init(), 6u);
    writeSimnet(R"(<SimNetwork><Adapter/><Adapter><Slave model="QX-3110"/><Slave model="QX-3140"/>
        <Slave model="QX-3145"/><Slave model="QX-3300"/><Slave model="QX-3148"/></Adapter></SimNetwork>)");
    EXPECT_TRUE(within(2000, [] { return masterState().slaves == 5; })) << "a module unplugged";

    ASSERT_EQ(std::system("ip link set ecs0 down"), 0);
    EXPECT_TRUE(within(2000, [] { return masterState().link == 0; })) << "the cable pulled";
    const MasterReading pulled = masterState();
    EXPECT_EQ(pulled.slaves, 0u);
    EXPECT_EQ(pulled.alState, 0u);

    ASSERT_EQ(std::system("ip link set ecs0 up"), 0);
    EXPECT_TRUE(within(3000, [] { return masterState().slaves == 5; })) << "the cable back in";
    removeSimnet();
    EXPECT_TRUE(within(2000, [] { return masterState().slaves == 6; }));
    EXPECT_EQ(init(), 6u);
}

// One frame of a capture as tshark's fields show it; values of several datagrams are
// separated by commas.
struct CapturedFrame {
    std::string source;
    std::vector<std::string> commands, indices, adps, ados, counters;
};

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

long number(const std::string& text) { return std::stol(text, nullptr, 0); }

TEST_F(WireSession, CaptureDecodesCleanlyAndShowsWhatTheMasterExpected)
{
    const std::string capture = testing::TempDir() + "/wire-session.pcapng";
    const std::string shown = testing::TempDir() + "/tshark.out";
    const std::string errors = testing::TempDir() + "/tshark.err";
    fs::remove(capture);
    ASSERT_EQ(init(), 6u);
    const pid_t tshark = static_cast<pid_t>(std::stol(
        shell("tshark -i ecm0 -w '" + capture + "' -P -l >'" + shown + "' 2>'" + errors + "' </dev/null & echo $!")));
    // The capture runs some time after tshark says so: it has begun when a frame shows.
    ASSERT_TRUE(within(10000,
                       [&] {
                           masterState();
                           return !fileText(shown).empty();
                       }))
        << "tshark does not capture: " << fileText(errors);

    ASSERT_EQ(init(), 6u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    uint16_t alias = 0;
    ASSERT_EQ(KDX_Read_Alias(5, &alias), kKdxOk);

    // The capture hands frames on in blocks, the last one after its time limit (a second) or
    // never when stopped before it: the stop waits for that.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::kill(tshark, SIGINT);
    ASSERT_TRUE(within(10000, [&] { return !alive(tshark); }));

    EXPECT_EQ(shell("tshark -r '" + capture + "' -Y '_ws.malformed || _ws.expert' 2>/dev/null"), "")
        << "no malformed packet and no expert item";
    const std::string fields = shell("tshark -r '" + capture +
                                     "' -T fields -E separator=/t -e eth.src -e ecat.cmd -e ecat.idx -e ecat.adp "
                                     "-e ecat.ado -e ecat.cnt 2>/dev/null");
    std::vector<CapturedFrame> frames;
    for (const std::string& line : split(fields, '\n')) {
        if (line.empty()) continue;
        const auto columns = split(line, '\t');
        ASSERT_EQ(columns.size(), 6u) << "not every frame decodes as EtherCAT: " << line;
        frames.push_back({columns[0], split(columns[1], ','), split(columns[2], ','), split(columns[3], ','),
                          split(columns[4], ','), split(columns[5], ',')});
    }
    ASSERT_GT(frames.size(), 50u) << fields << fileText(errors);

    std::set<long> stations;
    size_t requests = 0;
    for (size_t n = 0; n + 1 < frames.size(); ++n) {
        const CapturedFrame& sent = frames[n];
        if (sent.source != "10:00:00:00:00:01") continue;
        ++requests;
        const CapturedFrame& back = frames[n + 1];
        ASSERT_EQ(back.source, "12:00:00:00:00:01") << "frame " << n << ": every request comes back at once";
        ASSERT_EQ(back.commands, sent.commands) << "frame " << n;
        EXPECT_EQ(back.indices, sent.indices) << "frame " << n;
        EXPECT_EQ(back.ados, sent.ados) << "frame " << n;
        for (size_t d = 0; d < sent.commands.size(); ++d) {
            const long command = number(sent.commands[d]);
            const long counter = number(back.counters[d]);
            const long adp = number(sent.adps[d]);
            const long adpBack = number(back.adps[d]);
            SCOPED_TRACE("frame " + std::to_string(n) + " datagram " + std::to_string(d));
            switch (command) {
            case 1: // APRD, APWR: one slave, every one counts the position on
            case 2:
                EXPECT_EQ(counter, 1);
                EXPECT_EQ(adpBack, (adp + 6) & 0xFFFF);
                break;
            case 4: // FPRD, FPWR: the slave with that station address
            case 5:
                EXPECT_EQ(counter, 1);
                EXPECT_EQ(adpBack, adp);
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
    EXPECT_EQ(requests * 2, frames.size()) << "requests and replies only";
    EXPECT_EQ(stations, (std::set<long>{0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006})) << fields;
}

} // namespace
