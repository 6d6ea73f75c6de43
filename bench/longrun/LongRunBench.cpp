// Memory over a long run: every window that polls open at once (motion, SDO list, parameters,
// compare encoder, compare array) for 10 minutes of real time against the virtual network, the
// resident set taken after a warm-up minute and at the end.
// Usage: long_run_bench [--quick]   (needs a display; --quick: 10 s of warm-up, then 1 minute)
#include "BenchResult.h"
#include "BenchTools.h"
#include "CEncoder57Dlg.h"
#include "GuiBench.h"
#include "StSlaveIdentify.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr uint32_t kPositionQX3140 = 1; // in the built-in network
constexpr uint32_t kPositionQX3257 = 4;
constexpr double kGrowthTargetMb = 1.0;
constexpr unsigned kLogClearMs = 1000;
constexpr unsigned kSampleMs = 30000;

struct Durations {
    int warmUpS;
    int runS;
    const char* name;
};
const Durations kFullRun{60, 600, "10 min"};
const Durations kQuickRun{10, 60, "1 min (quick run)"};

double mb(long kb) { return kb / 1024.0; }

// The motion panel on a motion module first; then the compare module is selected, and the
// windows opened for it; the motion panel goes on polling the selected slave, which answers
// its axis calls with an error, as it would at a desk.
bool openEveryWindow()
{
    selectSlaveOf(kPositionQX3140, kProductQX3140);
    click("IDC_DAQ_Motor");
    selectSlaveOf(kPositionQX3257, kProductQX3257);
    click("IDC_DAQ_SdoList");
    click("IDC_DAQ_Param");
    click("IDC_DAQ_Encoder");
    click("IDC_ENC57_ARRAY_SETTING");
    auto& panel = static_cast<CEncoder57Dlg&>(Maindlg->dialog(DialogId::Encoder57));
    bool open = panel.arrayDialog().runing == 1;
    for (DialogId id : {DialogId::Motion, DialogId::SdoList, DialogId::Param, DialogId::Encoder57})
        open = open && Maindlg->dialog(id).isOpen();
    return open;
}

// Device-library calls per function over the run, to show that every window polls.
std::map<std::string, long> callCounts;

void countAndClearCalls()
{
    SimControl& sim = SimControl::instance();
    for (const std::string& line : sim.callLog()) ++callCounts[line.substr(0, line.find('('))];
    sim.clearLog();
}

// The program's own main loop for that long. The virtual network's call log, a test facility
// that keeps up to 8 MiB, is emptied every second so that it does not count as the program's.
void runMainLoop(int seconds)
{
    sigc::connection clearing = Glib::signal_timeout().connect(
        [] {
            countAndClearCalls();
            return true;
        },
        kLogClearMs);
    sigc::connection sampling = Glib::signal_timeout().connect(
        [] {
            std::fprintf(stderr, "resident %.2f MB\n", mb(residentKb()));
            return true;
        },
        kSampleMs);
    Glib::signal_timeout().connect_seconds_once([] { Gtk::Main::quit(); }, static_cast<unsigned>(seconds));
    Gtk::Main::run();
    clearing.disconnect();
    sampling.disconnect();
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Durations durations = quick ? kQuickRun : kFullRun;
    if (!startProgram(argc, argv)) return 1;
    MessageBoxRecorder boxes;
    if (!openEveryWindow()) {
        std::fprintf(stderr, "not every window opened\n");
        leaveProgram(1);
    }
    runMainLoop(durations.warmUpS);
    const long startKb = residentKb();
    std::fprintf(stderr, "after the warm-up: resident %.2f MB\n", mb(startKb));
    callCounts.clear();
    runMainLoop(durations.runS);
    const long endKb = residentKb();
    for (const auto& [function, count] : callCounts)
        std::fprintf(stderr, "%s: %.1f calls per second\n", function.c_str(), count / double(durations.runS));
    const double growthMb = mb(endKb - startKb);
    for (const std::string& text : boxes.texts()) std::fprintf(stderr, "message: %s\n", text.c_str());
    printResult({std::string("memory growth, every window polling ") + durations.name,
                 (growthMb >= 0 ? "+" : "") + fixed(growthMb, 2) + " MB (" + fixed(mb(startKb), 1) + " to " +
                     fixed(mb(endKb), 1) + " MB)",
                 "",
                 "",
                 "",
                 "< " + fixed(kGrowthTargetMb, 0) + " MB, no message",
                 growthMb < kGrowthTargetMb && boxes.messages().empty()});
    leaveProgram(0);
}
