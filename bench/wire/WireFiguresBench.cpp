// The master library over real frames on the veth pair of scripts/with-virtual-wire.sh:
//   - SDO upload round trip (median, p99) next to the in-process network with a round trip of 0;
//   - FoE download rate of a 1 MiB image;
//   - with 1 % of the frames dropped each way (nftables ingress rules on both ends of the
//     pair), a full parameter save and load of every module (the parameter window's rows of
//     the sdo file, read, written changed, read back, written back) and a 1 MiB firmware
//     download, every call right, with the frames dropped and the repeat requests counted.
// Usage: with-virtual-wire.sh wire_bench   (as root: it sets up the nftables rules)
#include "BenchResult.h"
#include "BenchTools.h"
#include "DictionaryFile.h"
#include "FirmwareImage.h"
#include "FrameLoss.h"
#include "ParameterFile.h"
#include "ParameterFilter.h"
#include "SdoRow.h"
#include "TamselKordaxLib.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kWireLibrary = ECAT_RUN_DIR "/wire/KordaxMotion.dll";
constexpr const char* kVirtualLibrary = ECAT_RUN_DIR "/KordaxMotion.dll";
constexpr uint32_t kProducts[6] = {0x311053, 0x314053, 0x314550, 0xCE4, 0x325754, 0x31480044};
constexpr uint32_t kDrive = 2; // QX-3145
constexpr int kRoundTrips = 5000;
constexpr double kRoundTripTargetMs = 0.5;
constexpr size_t kImageBytes = 1 << 20;
constexpr double kFoeTargetMiBs = 2.0;
constexpr int kLossPercent = 1;

// Each upload of the drive's target position timed on its own.
std::vector<double> roundTrips(TamselKordaxLib& library)
{
    std::vector<double> ms;
    uint32_t value = 0, abortCode = 0;
    for (int n = 0; n < kRoundTrips + 100; ++n) {
        const Stopwatch watch;
        if (library.KDX_GetSdoObject(kDrive, 0x607A, 0, 4, value, abortCode) != 0) return {};
        if (n >= 100) ms.push_back(watch.ms()); // after a warm-up
    }
    return ms;
}

bool initSix(TamselKordaxLib& library, uint16_t adapter)
{
    uint32_t count = 0;
    return library.KDX_Init(adapter, count) == 0 && count == 6;
}

// The in-process network's six modules with an SDO round trip of 0, in a folder of its own.
std::vector<double> inProcessRoundTrips()
{
    namespace fs = std::filesystem;
    gchar* made = g_dir_make_tmp("wire-bench-XXXXXX", nullptr);
    if (!made) return {};
    const fs::path folder = made;
    g_free(made);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::ofstream("simnet.xml") << "<SimNetwork sdoRoundTripMs=\"0\"><Adapter><Slave model=\"QX-3110\"/>"
                                   "<Slave model=\"QX-3140\"/><Slave model=\"QX-3145\"/><Slave model=\"QX-3300\"/>"
                                   "<Slave model=\"QX-3257\"/><Slave model=\"QX-3148\"/></Adapter></SimNetwork>";
    std::vector<double> ms;
    {
        TamselKordaxLib library(kVirtualLibrary);
        if (initSix(library, 0)) ms = roundTrips(library);
    }
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return ms;
}

// Milliseconds of a firmware download of the image, 0 when it failed.
double downloadMs(TamselKordaxLib& library, const std::string& image, const std::string& name)
{
    const std::string path = "/tmp/" + name;
    std::ofstream(path, std::ios::binary) << image;
    int16_t result = -1;
    const double ms = msOf([&] { result = library.KDX_FirmwareUpdate(kDrive, name, path); });
    std::remove(path.c_str());
    return result == 0 ? ms : 0;
}

std::string version(TamselKordaxLib& library)
{
    uint32_t text = 0, abortCode = 0;
    if (library.KDX_GetSdoObject(kDrive, 0x100A, 0, 4, text, abortCode) != 0) return "?";
    return std::string(reinterpret_cast<const char*>(&text), 4);
}

// The rows the parameter window saves for a model, as it builds them from the sdo file.
std::vector<SdoRow> savedRows(uint32_t productCode)
{
    std::vector<SdoRow> rows;
    const DictionaryLoad load = loadDictionary(productCode, ECAT_RUN_DIR "/sdo");
    for (const DictionaryObject& object : load.objects) {
        if (!isParameterObject(productCode, object)) continue;
        const DictionaryEntry& e = object.entry;
        rows.push_back({e.index, e.name, e.access, initialCurrentValue(e), e.defaultValue, e.type, e.bitSize});
        for (const DictionaryEntry& s : object.subObjects)
            rows.push_back({s.index, s.name, s.access, "", s.defaultValue, s.type, s.bitSize});
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const SdoRow& row) { return !isSavedRow(row); }),
               rows.end());
    return rows;
}

struct Tally {
    int calls = 0;
    int wrong = 0; // failed calls and values that came back other than written

    bool count(int16_t result)
    {
        ++calls;
        if (result != 0) ++wrong;
        return result == 0;
    }
};

// Save (read every row), then load as the parameter window loads a file, each row written and
// read back before the next: first the values changed (the lowest bit flipped, which every
// entry's bit size holds), then the saved ones again.
void saveAndLoad(TamselKordaxLib& library, uint32_t slave, const std::vector<SdoRow>& rows, Tally& tally)
{
    uint32_t abortCode = 0;
    const auto read = [&](const SdoRow& row, uint32_t& value) {
        const SdoAddress at = addressOf(row.index);
        const auto size = static_cast<uint16_t>(sizeInBytes(row.size));
        return tally.count(library.KDX_GetSdoObject(slave, at.index, at.subindex, size, value, abortCode));
    };
    const auto write = [&](const SdoRow& row, uint32_t value) {
        const SdoAddress at = addressOf(row.index);
        const auto size = static_cast<uint16_t>(sizeInBytes(row.size));
        return tally.count(library.KDX_SetSdoObject(slave, at.index, at.subindex, size, value, abortCode));
    };
    std::vector<uint32_t> saved(rows.size());
    for (size_t n = 0; n < rows.size(); ++n) read(rows[n], saved[n]);
    for (uint32_t flip : {1u, 0u}) {
        for (size_t n = 0; n < rows.size(); ++n) {
            uint32_t value = 0;
            if (write(rows[n], saved[n] ^ flip) && read(rows[n], value) && value != (saved[n] ^ flip)) ++tally.wrong;
        }
    }
}

} // namespace

int main()
{
    if (!std::getenv("KDX_WIRE_MODULES_FOLDER")) {
        std::fprintf(stderr, "wire_bench: run it inside scripts/with-virtual-wire.sh\n");
        return 2;
    }
    TamselKordaxLib wire(kWireLibrary);
    if (!initSix(wire, 0)) {
        std::fprintf(stderr, "wire_bench: the six modules do not answer on the wire\n");
        return 2;
    }

    const std::vector<double> overWire = roundTrips(wire);
    const std::vector<double> inProcess = inProcessRoundTrips();
    if (overWire.empty() || inProcess.empty()) {
        std::fprintf(stderr, "wire_bench: SDO uploads failed\n");
        return 2;
    }
    const double wireMedian = median(overWire), processMedian = median(inProcess);
    std::fprintf(stderr, "SDO upload round trip, %d uploads: over veth median %.3f ms, p99 %.3f ms, max %.3f ms; "
                         "in process median %.4f ms, p99 %.4f ms\n",
                 kRoundTrips, wireMedian, percentile(overWire, 0.99), percentile(overWire, 1.0), processMedian,
                 percentile(inProcess, 0.99));
    printResult({"SDO upload round trip over veth, median", fixed(wireMedian, 3) + " ms", "in-process, 0 ms round trip",
                 fixed(processMedian, 4) + " ms", ratioText(wireMedian, processMedian),
                 "<= " + fixed(kRoundTripTargetMs, 1) + " ms", wireMedian <= kRoundTripTargetMs});
    printResult({"SDO upload round trip over veth, p99", fixed(percentile(overWire, 0.99), 3) + " ms",
                 "in-process, 0 ms round trip", fixed(percentile(inProcess, 0.99), 4) + " ms",
                 ratioText(percentile(overWire, 0.99), percentile(inProcess, 0.99)), "", std::nullopt});

    // Bytes that differ from packet to packet, so that the image's digest also catches a packet
    // taken twice or out of order.
    std::string payload(kImageBytes - kFirmwareHeaderSize, '\0');
    for (size_t n = 0; n < payload.size(); ++n) payload[n] = static_cast<char>((n * 2654435761u) >> 13);
    std::vector<double> rates;
    for (int run = 0; run < 3; ++run) {
        const double ms = downloadMs(wire, makeFirmwareImage(kProducts[kDrive], "8.0" + std::to_string(run), payload),
                                     "QX-3145.efw");
        if (ms <= 0) {
            std::fprintf(stderr, "wire_bench: the firmware download failed\n");
            return 2;
        }
        rates.push_back(1000.0 / ms);
        std::fprintf(stderr, "FoE download of 1 MiB: %.0f ms, %.2f MiB/s\n", ms, rates.back());
    }
    const double rate = median(rates);
    printResult({"FoE download of 1 MiB over veth, median of 3", fixed(rate, 2) + " MiB/s", "", "", "",
                 ">= " + fixed(kFoeTargetMiBs, 1) + " MiB/s", rate >= kFoeTargetMiBs});

    if (!loseFrames(kLossPercent)) {
        std::fprintf(stderr, "wire_bench: the nftables rules could not be set up (root needed)\n");
        return 2;
    }
    Tally tally;
    const Stopwatch lossy;
    for (uint32_t slave = 0; slave < 6; ++slave) {
        const std::vector<SdoRow> rows = savedRows(kProducts[slave]);
        const int before = tally.wrong;
        saveAndLoad(wire, slave, rows, tally);
        std::fprintf(stderr, "parameter save and load of slave %u: %zu rows, %d wrong\n", slave, rows.size(),
                     tally.wrong - before);
    }
    const bool downloaded = downloadMs(wire, makeFirmwareImage(kProducts[kDrive], "9.99", payload), "QX-3145.efw") > 0;
    const bool rightData = downloaded && version(wire) == "9.99";
    const double lossyS = lossy.ms() / 1000;
    const long requestsDropped = countedFrames("ecs0", "dropped"), repliesDropped = countedFrames("ecm0", "dropped");
    const long repeatRequests = countedFrames("ecs0", "repeat");
    stopLosingFrames();
    std::fprintf(stderr, "with %d %% loss each way: %d SDO calls, %d wrong; firmware %s; %ld requests and %ld replies "
                         "dropped, %ld mailbox repeat requests; %.1f s\n",
                 kLossPercent, tally.calls, tally.wrong, rightData ? "installed" : "NOT installed", requestsDropped,
                 repliesDropped, repeatRequests, lossyS);
    const bool allRight = tally.wrong == 0 && rightData && tally.calls > 0;
    printResult({"1 % loss each way: parameter save and load of 6 modules and a 1 MiB FoE download",
                 std::to_string(tally.calls) + " SDO calls, " + std::to_string(tally.wrong) + " wrong; firmware " +
                     (rightData ? "right" : "WRONG") + "; " + std::to_string(requestsDropped + repliesDropped) +
                     " frames dropped and sent again, " + std::to_string(repeatRequests) + " repeat requests",
                 "", "", "", "every call right", allRight});
    return 0;
}
