// The SDO list's polling over a dictionary of 2,000 rows with every record expanded, on the
// list's own 100 ms timer against the virtual network in real time: one full pass over all
// rows, the view scrolled on by a page whenever the pass over the rows in view has ended,
// counted in ticks and timed, with the SDO calls of every tick taken from the call log.
// Usage: sdo_poll_bench   (needs a display)
#include "BenchResult.h"
#include "BenchTools.h"
#include "CSdoDlg.h"
#include "GeneratedDictionary.h"
#include "GuiBench.h"
#include "StSlaveIdentify.h"

#include <gdkmm/monitor.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 2000;
constexpr uint32_t kPositionQX3257 = 4; // in the built-in network
constexpr double kRoundTripMs = 1;      // the virtual network's default
constexpr double kPassRatioTarget = 1.1;
constexpr double kTickRatioTarget = 2;

struct Pass {
    int buildingTicks = 0;
    int readingTicks = 0;
    int pages = 0;
    int minReads = INT_MAX; // per reading tick
    int maxReads = 0;
    int callsWhileBuilding = 0;
    int callsOutsideTicks = 0; // SDO calls in main-loop turns in which the list did not tick
    std::set<std::string> rowsRead;
    std::vector<double> readingTickMs;
    double ms = 0;

    int ticks() const { return buildingTicks + readingTicks; }
};

// Time the main loop spends waiting in poll(), so that a turn's own work is its time less that.
GPollFunc systemPoll = nullptr;
double waitedMs = 0;

gint timedPoll(GPollFD* descriptors, guint count, gint timeout)
{
    const Stopwatch watch;
    const gint result = systemPoll(descriptors, count, timeout);
    waitedMs += watch.ms();
    return result;
}

void timeTheWaits()
{
    systemPoll = g_main_context_get_poll_func(nullptr);
    g_main_context_set_poll_func(nullptr, timedPoll);
}

// The SDO calls of the log, without their results; the log is cleared.
std::vector<std::string> takeSdoCalls()
{
    SimControl& sim = SimControl::instance();
    std::vector<std::string> calls;
    for (const std::string& line : sim.callLog())
        if (line.rfind("KDX_GetSdoObject(", 0) == 0 || line.rfind("KDX_SetSdoObject(", 0) == 0)
            calls.push_back(line.substr(0, line.rfind(" = ")));
    sim.clearLog();
    return calls;
}

bool atBottom(const Glib::RefPtr<Gtk::Adjustment>& scroll)
{
    return scroll->get_value() + scroll->get_page_size() >= scroll->get_upper() - 0.5;
}

void scrollOnePage(const Glib::RefPtr<Gtk::Adjustment>& scroll)
{
    scroll->set_value(std::min(scroll->get_value() + scroll->get_page_size(),
                               scroll->get_upper() - scroll->get_page_size()));
}

void countReadingTick(Pass& pass, const std::vector<std::string>& calls, double ms)
{
    ++pass.readingTicks;
    pass.minReads = std::min(pass.minReads, static_cast<int>(calls.size()));
    pass.maxReads = std::max(pass.maxReads, static_cast<int>(calls.size()));
    pass.rowsRead.insert(calls.begin(), calls.end());
    pass.readingTickMs.push_back(ms);
}

// Runs the main loop one turn at a time and tells the list's ticks apart by what they did to
// its update list: a tick that finds it empty builds it from the rows in view, every other
// tick takes rows from its front.
Pass pollAllRows(CSdoDlg& list, Gtk::TreeView& view)
{
    const Glib::RefPtr<Gtk::Adjustment> scroll = view.get_vadjustment();
    Pass pass;
    bool lastPage = false;
    takeSdoCalls();
    const Stopwatch watch;
    list.setTimer(0);
    for (;;) {
        const size_t before = list.UpdateList.size();
        waitedMs = 0;
        const Stopwatch turn;
        Gtk::Main::iteration(true);
        const double turnMs = turn.ms() - waitedMs;
        const size_t after = list.UpdateList.size();
        const std::vector<std::string> calls = takeSdoCalls();
        if (before == 0 && after > 0) {
            ++pass.buildingTicks;
            ++pass.pages;
            pass.callsWhileBuilding += static_cast<int>(calls.size());
            lastPage = atBottom(scroll);
            continue;
        }
        if (after >= before) {
            pass.callsOutsideTicks += static_cast<int>(calls.size());
            continue;
        }
        countReadingTick(pass, calls, turnMs);
        if (after > 0) continue;
        if (lastPage) break;
        scrollOnePage(scroll);
    }
    pass.ms = watch.ms();
    list.setTimer(-1);
    return pass;
}

// The rows that polling reads with every record expanded: those without children.
size_t leafRows(const Gtk::TreeModel::Children& rows)
{
    size_t count = 0;
    for (const Gtk::TreeRow& row : rows) count += row.children().empty() ? 1 : leafRows(row.children());
    return count;
}

// Opens the list over the generated dictionary, as tall as the screen allows, every record
// expanded and the first rows in view; its timer stopped.
bool openList(CSdoDlg& list, Gtk::TreeView& view)
{
    MessageBoxRecorder boxes;
    click("IDC_DAQ_SdoList");
    list.setTimer(-1);
    pump(100);
    if (!boxes.messages().empty()) {
        std::fprintf(stderr, "the SDO list said: %s\n", boxes.texts().front().c_str());
        return false;
    }
    Gdk::Rectangle screen;
    Gdk::Display::get_default()->get_monitor(0)->get_geometry(screen);
    view.get_parent()->set_size_request(-1, screen.get_height() - 150);
    view.expand_all();
    view.get_vadjustment()->set_value(0);
    settleView(view);
    list.UpdateList.clear();
    return true;
}

void report(const Pass& pass, size_t rowsToRead)
{
    const bool oneReadPerTick = pass.minReads == 1 && pass.maxReads == 1 && pass.callsWhileBuilding == 0 &&
                                pass.callsOutsideTicks == 0;
    const bool complete = pass.rowsRead.size() == rowsToRead;
    const double floorMs = pass.ticks() * static_cast<double>(PollTimer::kIntervalMs);
    const double tickMs = median(pass.readingTickMs);
    std::fprintf(stderr,
                 "%d pages, %d ticks (%d building the list, %d reading), %zu of %zu rows read; SDO calls per "
                 "reading tick %d to %d, while building %d, outside the ticks %d; reading tick median %.2f ms, "
                 "max %.2f ms; pass %.1f s\n",
                 pass.pages, pass.ticks(), pass.buildingTicks, pass.readingTicks, pass.rowsRead.size(), rowsToRead,
                 pass.minReads, pass.maxReads, pass.callsWhileBuilding, pass.callsOutsideTicks, tickMs,
                 *std::max_element(pass.readingTickMs.begin(), pass.readingTickMs.end()), pass.ms / 1000);
    printResult({"SDO list poll, 2,000 rows: SDO reads per reading tick",
                 "min " + std::to_string(pass.minReads) + ", max " + std::to_string(pass.maxReads),
                 "",
                 "",
                 "",
                 "exactly 1 (0 while building)",
                 oneReadPerTick});
    printResult({"SDO list poll, 2,000 rows: full pass (" + std::to_string(rowsToRead) + " rows read)",
                 fixed(pass.ms / 1000, 1) + " s, " + std::to_string(pass.ticks()) + " ticks",
                 "100 ms x ticks",
                 fixed(floorMs / 1000, 1) + " s",
                 ratioText(pass.ms, floorMs),
                 "all rows, ratio <= " + fixed(kPassRatioTarget, 1),
                 complete && pass.ms <= kPassRatioTarget * floorMs});
    printResult({"SDO list poll: main loop busy per reading tick (median)",
                 fixed(tickMs, 2) + " ms",
                 "SDO round trip",
                 fixed(kRoundTripMs, 0) + " ms",
                 ratioText(tickMs, kRoundTripMs),
                 "ratio <= " + fixed(kTickRatioTarget, 0),
                 tickMs <= kTickRatioTarget * kRoundTripMs});
}

} // namespace

int main(int argc, char** argv)
{
    if (!startProgram(argc, argv)) return 1;
    std::remove("sdo"); // the link to the built file
    if (!writeGeneratedDictionary(std::string(ECAT_RUN_DIR) + "/sdo", "sdo", kRows)) {
        std::fprintf(stderr, "cannot generate the dictionary file\n");
        leaveProgram(1);
    }
    selectSlaveOf(kPositionQX3257, kProductQX3257);
    CSdoDlg& list = *Maindlg->_Sdodlg;
    auto& view = *widget<Gtk::TreeView>("IDC_Sdo_List_VIEW");
    if (!openList(list, view)) leaveProgram(1);
    timeTheWaits();
    const size_t rowsToRead = leafRows(Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(view.get_model())->children());
    report(pollAllRows(list, view), rowsToRead);
    leaveProgram(0);
}
