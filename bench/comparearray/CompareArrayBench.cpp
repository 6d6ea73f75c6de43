// The compare array window's save (200 entries: 400 reads) and load (200 lines, each written
// and read back: 800 transfers) through its buttons and file choosers, in-process against the
// virtual network in real time with its default SDO round trip. Each is timed from the moment
// the file chooser accepts the file to the end of the work on it, and compared with its round
// trips alone.
// Usage: compare_array_bench   (needs a display)
#include "BenchResult.h"
#include "BenchTools.h"
#include "GuiBench.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPositionQX3257 = 4; // in the built-in network
constexpr int kEntries = 200;
constexpr int kRuns = 5;
constexpr double kRoundTripMs = 1; // the virtual network's default
constexpr double kRatioTarget = 1.5;

const char* const kFirstRead = "KDX_GetSdoObject(4, 0x2000, 1, 4)";
const char* const kFirstWrite = "KDX_SetSdoObject(4, 0x2000, 1, 4, ";

struct Run {
    double ms = 0;
    int transfers = 0; // SDO calls of the save or load itself
    int messages = 0;
};

// The time from the chooser's acceptance (once it has checked the choice) to the start of its
// destruction: the button's own work on the chosen file, the chooser's bookkeeping left out.
struct ChosenFileWork {
    std::optional<Stopwatch> watch;
    double ms = 0;
};

void whenDestroyed(GtkWidget*, gpointer data)
{
    auto* work = static_cast<ChosenFileWork*>(data);
    if (work->watch) work->ms = work->watch->ms();
}

// Answers the next file chooser with the path and times the work that follows.
std::unique_ptr<ModalAction> chooseFile(const std::string& path, ChosenFileWork& work)
{
    return std::make_unique<ModalAction>(isFileChooser, [path, &work](Gtk::Window& window) {
        auto& chooser = dynamic_cast<Gtk::FileChooserDialog&>(window);
        fillFileChooser(chooser, path);
        chooser.signal_response().connect([&work](int) { work.watch.emplace(); }, true);
        g_signal_connect(chooser.gobj(), "destroy", G_CALLBACK(whenDestroyed), &work);
        chooser.response(Gtk::RESPONSE_OK);
    });
}

// The SDO calls from the last one that begins with the text on: the button's own, since
// nothing else runs while it works, and the window's refresh ran before it.
int transfersFrom(const std::string& first)
{
    const std::vector<std::string> log = SimControl::instance().callLog();
    int transfers = 0;
    for (const std::string& line : log) {
        if (line.rfind(first, 0) == 0) transfers = 0;
        if (line.rfind("KDX_GetSdoObject(", 0) == 0 || line.rfind("KDX_SetSdoObject(", 0) == 0) ++transfers;
    }
    return transfers;
}

Run clickWithFile(const char* button, const std::string& path, const char* firstTransfer)
{
    MessageBoxRecorder boxes;
    ChosenFileWork work;
    auto chooser = chooseFile(path, work);
    SimControl::instance().clearLog();
    click(button);
    Run run;
    run.ms = work.ms;
    run.transfers = transfersFrom(firstTransfer);
    run.messages = static_cast<int>(boxes.messages().size());
    for (const std::string& text : boxes.texts()) std::fprintf(stderr, "message: %s\n", text.c_str());
    return run;
}

// The entries of the file that run number variant loads: new values every run.
uint32_t positionOf(int entry, int variant) { return static_cast<uint32_t>(100000 + 37 * entry + variant); }
uint32_t flagOf(int entry, int variant) { return static_cast<uint32_t>((entry + variant) % 2); }

std::string arrayFileText(int variant)
{
    std::string text = "Index,Compare Position,DO Trigger\r\n";
    for (int entry = 0; entry < kEntries; ++entry)
        text += std::to_string(entry) + "," + std::to_string(positionOf(entry, variant)) + "," +
                std::to_string(flagOf(entry, variant)) + "\r\n";
    return text;
}

// Whether channel 0 of the module holds what the file of that variant says.
bool moduleHolds(int variant)
{
    for (int entry = 0; entry < kEntries; ++entry) {
        uint32_t position = 0, flag = 0, abortCode = 0;
        const uint16_t index = static_cast<uint16_t>(0x2000 + entry);
        Maindlg->lib().KDX_GetSdoObject(kPositionQX3257, index, 1, 4, position, abortCode);
        Maindlg->lib().KDX_GetSdoObject(kPositionQX3257, index, 2, 1, flag, abortCode);
        if (position != positionOf(entry, variant) || flag != flagOf(entry, variant)) return false;
    }
    return true;
}

size_t lineCount(const std::string& path)
{
    const std::string text = Glib::file_get_contents(path);
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct Series {
    std::vector<double> ms;
    int minTransfers = INT32_MAX;
    int maxTransfers = 0;
    bool correct = true; // no message, and the file or the module holds what it should

    void add(const Run& run, bool result)
    {
        ms.push_back(run.ms);
        minTransfers = std::min(minTransfers, run.transfers);
        maxTransfers = std::max(maxTransfers, run.transfers);
        correct = correct && result && run.messages == 0;
    }
};

void report(const char* measured, const char* perWhat, const Series& series, int expectedTransfers)
{
    const double ms = median(series.ms);
    const double floorMs = expectedTransfers * kRoundTripMs;
    const bool exact = series.minTransfers == expectedTransfers && series.maxTransfers == expectedTransfers;
    std::fprintf(stderr, "%s: %d to %d transfers, median %.1f ms of", measured, series.minTransfers,
                 series.maxTransfers, ms);
    for (double each : series.ms) std::fprintf(stderr, " %.1f", each);
    std::fprintf(stderr, "\n");
    printResult({std::string(measured) + " (median of " + std::to_string(kRuns) + ")",
                 fixed(ms, 0) + " ms, " + fixed(ms / expectedTransfers, 2) + " ms per " + perWhat,
                 "round trips " + std::to_string(expectedTransfers) + " x " + fixed(kRoundTripMs, 0) + " ms",
                 fixed(floorMs, 0) + " ms",
                 ratioText(ms, floorMs),
                 std::to_string(expectedTransfers) + " transfers, ratio <= " + fixed(kRatioTarget, 1),
                 exact && series.correct && ms <= kRatioTarget * floorMs});
}

} // namespace

int main(int argc, char** argv)
{
    if (!startProgram(argc, argv)) return 1;
    selectSlaveOf(kPositionQX3257, kProductQX3257);
    click("IDC_DAQ_Encoder");
    click("IDC_ENC57_ARRAY_SETTING");
    settleView(*widget<Gtk::TreeView>("IDC_ENC57_ARRAY_List_VIEW"));
    const std::string folder = guiWorkingDirectory() + "/arrays";
    g_mkdir_with_parents(folder.c_str(), 0755);

    Series saves, loads;
    for (int run = 0; run < kRuns; ++run) {
        const std::string saved = folder + "/saved.csv";
        const Run save = clickWithFile("IDD_ENC57_ARRAY_SETTING_TO_FILE", saved, kFirstRead);
        saves.add(save, lineCount(saved) == kEntries + 1);
        const std::string loaded = folder + "/load" + std::to_string(run) + ".csv";
        Glib::file_set_contents(loaded, arrayFileText(run));
        const Run load = clickWithFile("IDD_ENC57_ARRAY_SETTING_FROM_FILE", loaded, kFirstWrite);
        loads.add(load, moduleHolds(run));
        pump(300); // the window's refresh and the panel's poll between the clicks, as at a desk
    }
    report("compare array save, 200 entries", "read", saves, 2 * kEntries);
    report("compare array load, 200 lines", "transfer", loads, 4 * kEntries);
    leaveProgram(0);
}
