// Opening the SDO list (read the dictionary file, find the model, fill the store) against
// parsing the same file with pugixml alone, for the largest model of the built file and for a
// generated file whose largest model has 2,000 rows; then the CPU that the open list uses
// over 10 s while it polls the virtual network.
// Usage: sdo_list_bench <runtime folder>   (needs a display)
#include "Application.h"
#include "BenchResult.h"
#include "BenchTools.h"
#include "CSdoDlg.h"
#include "DictionaryFile.h"
#include "GeneratedDictionary.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"

#include <gtkmm/main.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 15;
constexpr int kWarmUpRuns = 3;
constexpr double kRatioTarget = 2.0;
constexpr double kLargeTargetMs = 50.0;
constexpr int kLargeRows = 2000;
constexpr int kIdleSeconds = 10;
constexpr double kIdleTargetPercent = 2.0;
constexpr uint32_t kPositionQX3257 = 4; // in the built-in network

double cpuMsOfProcess()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

size_t rowCount(CSdoDlg& list) { return list.SdoEnumList.size(); }

struct Opening {
    size_t rows;
    double listMs;
    double loadMs; // the file reader alone, without the store
    double pugiMs;
    double windowMs; // the whole opening as the button does it, until the window is drawn
};

// Medians of filling the open list, of the file reader it uses, and of parsing the file alone,
// in turns, after a few turns that let the allocator settle.
Opening measureOpening(CSdoDlg& list)
{
    std::vector<double> listMs, loadMs, pugiMs;
    for (int run = -kWarmUpRuns; run < kRuns; ++run) {
        const double filled = msOf([&] { list.viewSdo(); });
        handlePendingEvents();
        const double loaded = msOf([] { loadDictionary(kProductQX3257); });
        const double parsed = msOf([] {
            pugi::xml_document document;
            document.load_file("./sdo");
        });
        if (run < 0) continue;
        listMs.push_back(filled);
        loadMs.push_back(loaded);
        pugiMs.push_back(parsed);
    }
    std::vector<double> windowMs;
    for (int run = 0; run < kRuns; ++run) {
        list.close();
        handlePendingEvents();
        windowMs.push_back(msOf([&] {
            list.run();
            list.setTimer(-1);
            handlePendingEvents();
        }));
    }
    return {rowCount(list), median(listMs), median(loadMs), median(pugiMs), median(windowMs)};
}

double idleCpuPercent(CSdoDlg& list)
{
    list.run();
    handlePendingEvents();
    const double before = cpuMsOfProcess();
    Glib::signal_timeout().connect_once([] { Gtk::Main::quit(); }, kIdleSeconds * 1000);
    Gtk::Main::run();
    return (cpuMsOfProcess() - before) / (kIdleSeconds * 10.0);
}

void report(const std::string& file, const Opening& opening, double idlePercent, bool generated)
{
    std::fprintf(stderr,
                 "%s (QX-3257, %zu rows), medians of %d runs: list %.2f ms, file reader alone %.2f ms, pugixml "
                 "%.2f ms, whole opening until drawn %.2f ms; idle CPU %.2f %%\n",
                 file.c_str(), opening.rows, kRuns, opening.listMs, opening.loadMs, opening.pugiMs, opening.windowMs,
                 idlePercent);
    const bool fastEnough = !generated || (opening.rows >= kLargeRows && opening.listMs < kLargeTargetMs);
    const std::string ratioTarget = "ratio <= " + fixed(kRatioTarget, 0);
    printResult({"SDO list opening, " + file + " (" + std::to_string(opening.rows) + " rows)",
                 fixed(opening.listMs, 2) + " ms",
                 "pugixml alone",
                 fixed(opening.pugiMs, 2) + " ms",
                 ratioText(opening.listMs, opening.pugiMs),
                 generated ? "< " + fixed(kLargeTargetMs, 0) + " ms, " + ratioTarget : ratioTarget,
                 fastEnough && opening.listMs <= kRatioTarget * opening.pugiMs});
    printResult({"SDO list idle CPU over " + std::to_string(kIdleSeconds) + " s, " + file,
                 fixed(idlePercent, 2) + " % of a core",
                 "",
                 "",
                 "",
                 "<= " + fixed(kIdleTargetPercent, 0) + " %",
                 idlePercent <= kIdleTargetPercent});
}

bool enterWorkingFolder(const fs::path& runtime, fs::path& folder)
{
    char pattern[] = "/tmp/sdo-list-bench-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    folder = pattern;
    for (const char* name : {"IDD_DAQ_MOTION.glade", "icon", "KordaxMotion.dll"})
        fs::create_symlink(runtime / name, folder / name);
    fs::current_path(folder);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <runtime folder>\n", argv[0]);
        return 2;
    }
    const fs::path runtime = fs::absolute(argv[1]);
    // Freed memory stays with the process, so that both sides are timed by their own work and
    // not by how costly fresh pages are on this machine (heavily so in a sandboxed kernel).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("NO_AT_BRIDGE", "1", 0);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run or with DISPLAY set\n");
        return 1;
    }
    Gtk::Main kit(argc, argv);
    fs::path folder;
    if (!enterWorkingFolder(runtime, folder)) return 1;
    fs::copy_file(runtime / "sdo", "sdo");

    SystemClock clock;
    std::string error;
    if (!Application::start(clock, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    uint32_t slaves = 0;
    Maindlg->lib().KDX_Init(1, slaves);
    Maindlg->SelAdapter = 1;
    Maindlg->SlvResp = slaves;
    Maindlg->SelSlvNo = kPositionQX3257;
    Maindlg->SelSlvProduct = kProductQX3257;
    CSdoDlg& list = *Maindlg->_Sdodlg;

    for (const bool generated : {false, true}) {
        if (generated && !writeGeneratedDictionary(runtime / "sdo", "sdo", kLargeRows)) {
            std::fprintf(stderr, "cannot generate the large dictionary file\n");
            return 1;
        }
        list.run();
        handlePendingEvents();
        list.setTimer(-1);
        const Opening opening = measureOpening(list);
        report(generated ? "generated sdo" : "built sdo", opening, idleCpuPercent(list), generated);
        list.close();
    }
    fs::current_path(runtime);
    fs::remove_all(folder);
    // Leave without tearing the windows down, as the program does.
    std::_Exit(0);
}
