// Times build-netinfo against xmllint --noout over the same ESI files and reports the median
// of each, their ratio and the builder's peak memory against the input size; then its peak
// memory over descriptions made to outgrow their input, which it builds or refuses.
// Usage: builder_bench <build-netinfo> <esi folder>
#include "BenchResult.h"
#include "BenchTools.h"
#include "HostileEsi.h"
#include "LargeEsi.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;
// Pass mark for the builder's median wall time over xmllint's; for example, 150 ms against 100 ms
// still passes.
constexpr double kRatioTarget = 1.5;
// Pass mark for the builder's peak RSS over the total ESI size; for example, 20 MB of input allows
// 100 MB.
constexpr double kMemoryTarget = 5.0;
// For any input, built or refused: 5 x input + 64 MB.
constexpr double kAnyInputBaseMb = 64.0;

// exitCode is the program's status as written by peak-rss-run, or -1 when peak-rss-run itself
// fails or writes no result; in that last case peakKb stays 0.
struct Measurement {
    double ms;    // wall clock
    double cpuMs; // user and system
    long peakKb;
    int exitCode;
};

// For example, 1 s and 250000 us give 1250 ms.
double msOf(const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

// Runs the program in the folder through peak-rss-run, with its stdout discarded and its
// stderr in the file named. The CPU time includes peak-rss-run's own (well below 1 ms).
Measurement runWithStatus(const fs::path& folder, const std::vector<std::string>& command, const char* errFile)
{
    const fs::path resultFile = folder / ".peak-rss";
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // A failed chdir ends the child with 127, which the status check turns into exitCode -1.
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        // Opened after chdir, so a relative name such as err.txt lands in the case folder.
        const int err = open(errFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 1);
        dup2(err, 2);
        // PEAK_RSS_RUN gets the result file first, then the measured command with its arguments.
        std::vector<char*> argv = {const_cast<char*>(PEAK_RSS_RUN), const_cast<char*>(resultFile.c_str())};
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Measurement measured{ms, msOf(usage.ru_utime) + msOf(usage.ru_stime), 0, -1};
    // The result file holds the exit status first, then the peak in kB.
    std::ifstream(resultFile) >> measured.exitCode >> measured.peakKb;
    fs::remove(resultFile);
    // A nonzero status from peak-rss-run, or death by a signal, overrides whatever the file said,
    // so only a clean run reports the program's status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) measured.exitCode = -1;
    return measured;
}

// Runs the program in the folder with its output discarded; exits when it fails.
Measurement runIn(const fs::path& folder, const std::vector<std::string>& command)
{
    const Measurement measured = runWithStatus(folder, command, "/dev/null");
    if (measured.exitCode != 0) {
        std::fprintf(stderr, "%s failed in %s (exit status %d)\n", command[0].c_str(), folder.c_str(),
                     measured.exitCode);
        std::exit(1);
    }
    return measured;
}

struct Case {
    std::string name;
    fs::path folder; // holds ESI/
};

// Sorted because directory order is unspecified, so xmllint gets the files in the same order on
// every run.
std::vector<std::string> esiFilesOf(const Case& c)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(c.folder / "ESI"))
        files.push_back("ESI/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

uintmax_t inputBytes(const Case& c)
{
    uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(c.folder / "ESI")) bytes += entry.file_size();
    return bytes;
}

void measure(const Case& c, const std::string& builder)
{
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (const std::string& file : esiFilesOf(c)) lint.push_back(file);
    std::vector<double> builderMs, builderCpu, lintMs, lintCpu;
    long builderKb = 0;
    long lintKb = 0;
    runIn(c.folder, {builder}); // warm the file cache
    // Builder and xmllint alternate within each run, so slow drift in the machine affects both
    // alike.
    for (int run = 0; run < kRuns; ++run) {
        const Measurement built = runIn(c.folder, {builder});
        builderMs.push_back(built.ms);
        builderCpu.push_back(built.cpuMs);
        // Peak memory is the largest over all runs, not a median.
        builderKb = std::max(builderKb, built.peakKb);
        const Measurement linted = runIn(c.folder, lint);
        lintMs.push_back(linted.ms);
        lintCpu.push_back(linted.cpuMs);
        lintKb = std::max(lintKb, linted.peakKb);
    }
    const double inputMb = static_cast<double>(inputBytes(c)) / 1e6;
    // Converts kilobytes of 1024 bytes into decimal megabytes; for example, 51200 kB is 52.4 MB.
    const double builderMb = builderKb * 1024.0 / 1e6;
    std::fprintf(stderr,
                 "%s, %.1f MB, medians of %d runs: builder %.1f ms wall, %.1f ms CPU; xmllint %.1f ms wall, %.1f ms "
                 "CPU; peak RSS builder %.1f MB, xmllint %.1f MB\n",
                 c.name.c_str(), inputMb, kRuns, median(builderMs), median(builderCpu), median(lintMs),
                 median(lintCpu), builderMb, lintKb * 1024.0 / 1e6);
    printResult({"builder over " + c.name + " (" + fixed(inputMb, 1) + " MB)",
                 fixed(median(builderMs), 1) + " ms",
                 "xmllint --noout",
                 fixed(median(lintMs), 1) + " ms",
                 ratioText(median(builderMs), median(lintMs)),
                 "ratio <= " + fixed(kRatioTarget, 1),
                 median(builderMs) <= kRatioTarget * median(lintMs)});
    printResult({"builder peak RSS, " + c.name,
                 fixed(builderMb, 1) + " MB",
                 "input size",
                 fixed(inputMb, 1) + " MB",
                 ratioText(builderMb, inputMb),
                 "<= " + fixed(kMemoryTarget, 0) + " x input",
                 builderMb <= kMemoryTarget * inputMb});
}

// A generator, and the size each of its six files aims at.
struct HostileCase {
    const char* name;
    std::string (*esi)(int row, size_t targetBytes);
    size_t bytesPerFile;
};

// Six files, one per model row, that the builder builds (exit 0) or refuses (exit 2).
const HostileCase kHostileCases[] = {
    {"arrays, 6 x 2.7 MB", arrayDictionaryEsi, 2'700'000},
    {"arrays, 6 x 30 KB", arrayDictionaryEsi, 30'000},
    {"PDO list, 6 x 2.7 MB", pdoListEsi, 2'700'000},
    {"PDO list, 6 x 0.25 MB", pdoListEsi, 250'000},
    {"empty elements, 6 x 2.7 MB", emptyElementsEsi, 2'700'000},
    {"empty elements, 6 x 2.2 MB", emptyElementsEsi, 2'200'000},
};

void measureHostile(const HostileCase& c, const fs::path& folder, const std::string& builder)
{
    fs::create_directories(folder / "ESI");
    for (int row = 0; row < 6; ++row) {
        const fs::path file = folder / "ESI" / ("row" + std::to_string(row) + ".xml");
        std::ofstream(file, std::ios::binary) << c.esi(row, c.bytesPerFile);
    }
    const Case asCase{c.name, folder};
    // Unlike runIn, this does not exit on failure, because exit 2, a refusal, is an accepted
    // outcome.
    const Measurement built = runWithStatus(folder, {builder}, "err.txt");
    std::string message;
    // Only the first stderr line is kept, and at most 160 characters of it are printed.
    std::getline(std::ifstream(folder / "err.txt"), message);
    const double inputMb = static_cast<double>(inputBytes(asCase)) / 1e6;
    const double peakMb = built.peakKb * 1024.0 / 1e6;
    // For example, six 2.7 MB files are 16.2 MB of input, so the limit is 5 x 16.2 + 64 = 145 MB.
    const double limitMb = kMemoryTarget * inputMb + kAnyInputBaseMb;
    std::error_code noSdo;
    // The error_code form keeps a missing sdo file from throwing; its size is then printed as 0.
    const double sdoMb = static_cast<double>(fs::file_size(folder / "sdo", noSdo)) / 1e6;
    std::fprintf(stderr, "%s, %.1f MB: exit status %d in %.0f ms, peak RSS %.1f MB, sdo %.1f MB%s%s\n", c.name,
                 inputMb, built.exitCode, built.ms, peakMb, noSdo ? 0.0 : sdoMb, message.empty() ? "" : ": ",
                 message.substr(0, 160).c_str());
    printResult({std::string("builder peak RSS, ") + c.name + " (exit " + std::to_string(built.exitCode) + ")",
                 fixed(peakMb, 1) + " MB",
                 "5 x input + 64 MB",
                 fixed(limitMb, 1) + " MB",
                 ratioText(peakMb, limitMb),
                 "ratio <= 1, exit 0 or 2",
                 peakMb <= limitMb && (built.exitCode == 0 || built.exitCode == 2)});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <build-netinfo> <esi folder>\n", argv[0]);
        return 2;
    }
    // Made absolute because runWithStatus changes into each case folder before starting the
    // program.
    const std::string builder = fs::absolute(argv[1]).string();
    char pattern[] = "/tmp/builder-bench-XXXXXX";
    // mkdtemp replaces the X's in pattern with a unique name and creates the folder.
    const fs::path scratch = mkdtemp(pattern);

    std::vector<Case> cases;
    Case project{"project ESI files", scratch / "project"};
    fs::create_directories(project.folder / "ESI");
    // Only .xml files directly in the folder are copied; subfolders are not searched.
    for (const fs::directory_entry& entry : fs::directory_iterator(argv[2]))
        if (entry.path().extension() == ".xml")
            fs::copy_file(entry.path(), project.folder / "ESI" / entry.path().filename());
    // With no such files the project case is skipped, so the generated description is timed alone,
    // followed by the hostile cases.
    if (fs::is_empty(project.folder / "ESI"))
        std::fprintf(stderr, "No ESI files in %s: only the generated description is measured.\n", argv[2]);
    else
        cases.push_back(project);
    Case large{"generated ESI", scratch / "large"};
    fs::create_directories(large.folder / "ESI");
    // One generated file of about 20 MB, spread over six device rows.
    std::ofstream(large.folder / "ESI" / "generated.xml", std::ios::binary) << largeEsi(20'000'000);
    cases.push_back(large);

    for (const Case& c : cases) measure(c, builder);
    int number = 0;
    for (const HostileCase& c : kHostileCases)
        measureHostile(c, scratch / ("hostile" + std::to_string(number++)), builder);
    fs::remove_all(scratch);
    return 0;
}
