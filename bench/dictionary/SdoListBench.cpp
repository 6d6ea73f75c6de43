// Opening the SDO list (read the dictionary file, find the model, fill the store) against
// parsing the same file with pugixml alone, for the largest model of the built file and for a
// generated file whose largest model has 2,000 rows; then the CPU that the open list uses
// over 10 s while it polls the virtual network.
// Usage: sdo_list_bench <runtime folder>   (needs a display)
#include "Application.h"
#include "CSdoDlg.h"
#include "DictionaryFile.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"

#include <gtkmm/main.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double cpuMsOfProcess()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void handleEvents()
{
    while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// The built file with the QX-3257 dictionary replaced by records of four members, some of them
// enumerated, until the model has the given number of rows.
bool writeGeneratedFile(const fs::path& built, const fs::path& target, int rows)
{
    pugi::xml_document document;
    if (!document.load_file(built.c_str())) return false;
    pugi::xml_node slave = document.document_element().find_child([](const pugi::xml_node& node) {
        return std::string(node.child_value("ProductCode")) == std::to_string(kProductQX3257);
    });
    pugi::xml_node objects = slave.child("Objects");
    if (!objects) return false;
    while (objects.first_child()) objects.remove_child(objects.first_child());
    auto text = [](pugi::xml_node parent, const char* name, const std::string& value) {
        parent.append_child(name).text().set(value.c_str());
    };
    for (int object = 0; object < rows / 5; ++object) {
        char index[8];
        std::snprintf(index, sizeof index, "%04X", 0x2000 + object);
        pugi::xml_node record = objects.append_child("Object");
        text(record, "Index", index);
        text(record, "Name", "Generated record " + std::to_string(object));
        text(record, "Flags", "RW");
        text(record, "Value", ">4<");
        text(record, "Type", std::string("DT") + index);
        text(record, "BitSize", "144");
        for (int member = 1; member <= 4; ++member) {
            pugi::xml_node sub = record.append_child("SubObject");
            text(sub, "Subindex", std::string(index) + ":0" + std::to_string(member));
            text(sub, "Name", "Member " + std::to_string(member));
            text(sub, "Flag", "RW");
            text(sub, "Type", member == 1 ? "DTMode" : "UDINT");
            text(sub, "BitSize", "32");
            text(sub, "Value", "0x00000000(0)");
            if (member == 1)
                for (const char* label : {"0:\"Off\"", "1:\"On\"", "2:\"Automatic\""}) text(sub, "Enum", label);
        }
    }
    return document.save_file(target.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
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
        handleEvents();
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
        handleEvents();
        windowMs.push_back(msOf([&] {
            list.run();
            list.setTimer(-1);
            handleEvents();
        }));
    }
    return {rowCount(list), median(listMs), median(loadMs), median(pugiMs), median(windowMs)};
}

double idleCpuPercent(CSdoDlg& list)
{
    list.run();
    handleEvents();
    const double before = cpuMsOfProcess();
    Glib::signal_timeout().connect_once([] { Gtk::Main::quit(); }, kIdleSeconds * 1000);
    Gtk::Main::run();
    return (cpuMsOfProcess() - before) / (kIdleSeconds * 10.0);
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
    if (!Application::start(clock, error)) {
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

    std::printf("Medians of %d runs; targets: list / pugixml <= %.1f, %d rows < %.0f ms, idle CPU <= %.0f %%\n", kRuns,
                kRatioTarget, kLargeRows, kLargeTargetMs, kIdleTargetPercent);
    std::printf("%-22s %5s | %8s | %8s | %8s | %5s | %9s | %s\n", "file", "rows", "list ms", "load ms", "pugi ms",
                "ratio", "window ms", "idle CPU");
    bool met = true;
    for (const bool generated : {false, true}) {
        if (generated && !writeGeneratedFile(runtime / "sdo", "sdo", kLargeRows)) {
            std::fprintf(stderr, "cannot generate the large dictionary file\n");
            return 1;
        }
        list.run();
        handleEvents();
        list.setTimer(-1);
        const Opening opening = measureOpening(list);
        const double ratio = opening.listMs / opening.pugiMs;
        const double idle = idleCpuPercent(list);
        std::printf("%-22s %5zu | %8.2f | %8.2f | %8.2f | %5.2f | %9.2f | %.2f %%\n",
                    generated ? "generated (QX-3257)" : "built sdo (QX-3257)", opening.rows, opening.listMs,
                    opening.loadMs, opening.pugiMs, ratio, opening.windowMs, idle);
        met = met && ratio <= kRatioTarget && idle <= kIdleTargetPercent;
        if (generated) met = met && opening.rows >= kLargeRows && opening.listMs < kLargeTargetMs;
        list.close();
    }
    std::printf("Targets %s\n", met ? "met" : "NOT met");
    fs::current_path(runtime);
    fs::remove_all(folder);
    // Leave without tearing the windows down, as the program does.
    std::fflush(stdout);
    std::_Exit(0);
}
