// Opening the SDO list (read the dictionary file, find the model, fill the store) against
// parsing the same file with pugixml alone, for the largest model of the built file and for a
// generated file whose largest model has 2,000 rows; then the CPU that the open list uses
// over 10 s while it polls the virtual network. Last, how the opening grows with the model:
// the SDO list and the parameter window opened as their buttons do, until drawn, for models
// of 2,000, 20,000 and 90,000 rows.
// Usage: sdo_list_bench <runtime folder>   (needs a display)
#include "Application.h"
#include "BenchResult.h"
#include "BenchTools.h"
#include "CParamDlg.h"
#include "CSdoDlg.h"
#include "DictionaryFile.h"
#include "GeneratedDictionary.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"

#include <gtkmm/main.h>
#include <pugixml.hpp>

#include <malloc.h>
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
constexpr uint32_t kPositionQX3145 = 2; // in the built-in network
constexpr uint32_t kPositionQX3257 = 4;
constexpr int kScaleRows[] = {2000, 20000, 90000};
constexpr int kScaleRuns = 5;
constexpr double kLargestTargetMs = 2000.0;
// Ten times the rows may take at most twelve times as long: the opening grows linearly, with
// a fifth to spare. Between other sizes the same allowance is taken in proportion.
constexpr double kGrowthAllowance = 1.2;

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
    const double before = processCpu().total();
    Glib::signal_timeout().connect_once([] { Gtk::Main::quit(); }, kIdleSeconds * 1000);
    Gtk::Main::run();
    return 100 * (processCpu().total() - before) / kIdleSeconds;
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

void select(uint32_t position, uint32_t productCode)
{
    Maindlg->SelSlvNo = position;
    Maindlg->SelSlvProduct = productCode;
}

struct DrawnOpening {
    double drawnMs;    // from the button's call until the view has drawn the new rows
    double settledMs;  // what the view then does in idle time (measuring rows) until it rests
};

// The whole opening as the window's button does it, without its polling.
DrawnOpening openUntilDrawn(CSdoTreeDlg& window, Gtk::TreeView& view)
{
    window.close();
    handlePendingEvents();
    bool drawn = false;
    const Stopwatch watch;
    window.run();
    window.setTimer(-1);
    sigc::connection drawing = view.signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            drawn = true;
            return false;
        },
        true);
    while (!drawn) Gtk::Main::iteration(true);
    drawing.disconnect();
    DrawnOpening opening{watch.ms(), 0};
    const Stopwatch settling;
    handlePendingEvents();
    opening.settledMs = settling.ms();
    return opening;
}

struct ScaledWindow {
    const char* name;
    uint32_t position;
    uint32_t productCode;
    CSdoTreeDlg* window;
    Gtk::TreeView* view;
};

// Medians of the opening for each size, in the order of kScaleRows; empty when the file could
// not be generated.
std::vector<double> openingsBySize(const fs::path& runtime, const ScaledWindow& scaled)
{
    select(scaled.position, scaled.productCode);
    std::vector<double> medians;
    for (const int rows : kScaleRows) {
        if (!writeGeneratedDictionary(runtime / "sdo", "sdo", rows, scaled.productCode, GeneratedShape::SingleObjects))
            return {};
        std::vector<double> drawn, settled;
        for (int run = 0; run < kScaleRuns; ++run) {
            const DrawnOpening opening = openUntilDrawn(*scaled.window, *scaled.view);
            drawn.push_back(opening.drawnMs);
            settled.push_back(opening.settledMs);
        }
        scaled.window->close();
        const double readerMs = msOf([&] { loadDictionary(scaled.productCode); });
        std::fprintf(stderr,
                     "%s, %d rows (%zu in the tree), medians of %d: drawn after %.1f ms (of which the file reader "
                     "%.1f ms), at rest %.1f ms later\n",
                     scaled.name, rows, scaled.window->SdoEnumList.size(), kScaleRuns, median(drawn), readerMs,
                     median(settled));
        medians.push_back(median(drawn));
    }
    return medians;
}

std::string thousands(int value)
{
    std::string text = std::to_string(value);
    for (int at = static_cast<int>(text.size()) - 3; at > 0; at -= 3) text.insert(static_cast<size_t>(at), ",");
    return text;
}

void reportScaling(const ScaledWindow& scaled, const std::vector<double>& medians)
{
    const size_t largest = medians.size() - 1;
    printResult({std::string(scaled.name) + " opening until drawn, " + thousands(kScaleRows[largest]) + " rows",
                 fixed(medians[largest], 1) + " ms", "", "", "", "<= " + fixed(kLargestTargetMs, 0) + " ms",
                 medians[largest] <= kLargestTargetMs});
    for (size_t step = 1; step < medians.size(); ++step) {
        const double rowRatio = static_cast<double>(kScaleRows[step]) / kScaleRows[step - 1];
        const double allowed = kGrowthAllowance * rowRatio;
        printResult({std::string(scaled.name) + " opening growth, " + thousands(kScaleRows[step - 1]) + " to " +
                         thousands(kScaleRows[step]) + " rows",
                     fixed(medians[step], 1) + " ms",
                     thousands(kScaleRows[step - 1]) + " rows",
                     fixed(medians[step - 1], 1) + " ms",
                     ratioText(medians[step], medians[step - 1]),
                     "ratio <= " + fixed(allowed, 1) + " (" + fixed(rowRatio, 1) + "x rows)",
                     medians[step] <= allowed * medians[step - 1]});
    }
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

    const ScaledWindow scaledWindows[] = {
        {"SDO list", kPositionQX3257, kProductQX3257, &list, fetchWidget<Gtk::TreeView>(builder, "IDC_Sdo_List_VIEW")},
        {"parameter window", kPositionQX3145, kProductQX3145, Maindlg->_Paramdlg.get(),
         fetchWidget<Gtk::TreeView>(builder, "IDC_Param_List_VIEW")},
    };
    for (const ScaledWindow& scaled : scaledWindows) {
        const std::vector<double> medians = openingsBySize(runtime, scaled);
        if (medians.empty()) {
            std::fprintf(stderr, "cannot generate the dictionary files for the %s\n", scaled.name);
            return 1;
        }
        reportScaling(scaled, medians);
    }
    fs::current_path(runtime);
    fs::remove_all(folder);
    // Leave without tearing the windows down, as the program does.
    std::_Exit(0);
}
