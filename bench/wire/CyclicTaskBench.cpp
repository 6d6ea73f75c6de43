// The device operation task over the veth pair against ecat-virtual-modules serving the
// six-module segment, at a 1 ms cycle for 10 s each:
//   - as a thread of ordinary priority, and with SCHED_FIFO (priority 50): the deviation of
//     each cycle's period from 1 ms (median, p99, max) and the CPU the master's process used
//     (its cyclic thread does all the work; the main thread sleeps);
//   - with SCHED_FIFO for the master and the modules' program (priority 40), which stands in
//     for slave controllers that answer within microseconds whatever else the machine does;
//   - with 1 % of the frames dropped each way (nftables ingress rules on both ends): the
//     cycles lost, whether the task kept running (a lost cycle is no error), and the periods;
//   - first, as the machine's floor, a bare thread that only sleeps to each 1 ms deadline on
//     the same clock: no task can keep its periods better than the timer wakes it.
// The master is built from its static libraries, so that the task's own period figures can be
// read; what the device library adds around them is the call log and the C interface.
//
// Usage: with-virtual-wire.sh cyclic_task_bench [seconds]   (as root, for the rules and FIFO)
#include "BenchResult.h"
#include "BenchTools.h"
#include "Clock.h"
#include "CycleSchedule.h"
#include "EcatMaster.h"
#include "FrameLoss.h"
#include "KdxResult.h"
#include "ProcessDataStart.h"
#include "RawSocketPort.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kCycleUs = 1000;
constexpr int kFifoPriority = 50;
constexpr int kModulesFifoPriority = 40;
constexpr double kTargetP99Us = 250;
constexpr double kTargetCpuPercent = 5;

struct Run {
    bool started = false;
    std::vector<int64_t> deviationsUs;
    uint64_t cycles = 0;
    uint64_t lost = 0;
    double cpuPercent = 0;
    double userPercent = 0;
    bool stillRunning = false;
};

Run runTask(int priority, int seconds)
{
    Run run;
    SystemClock clock;
    EcatMaster master(clock);
    std::string error;
    auto port = RawSocketPort::open("ecm0", &error);
    if (!port) {
        std::fprintf(stderr, "cyclic_task_bench: %s\n", error.c_str());
        return run;
    }
    uint32_t count = 0;
    if (master.open(std::move(port), count) != kKdxOk || count != 6) {
        std::fprintf(stderr, "cyclic_task_bench: %u modules answer, not six\n", count);
        return run;
    }
    std::vector<MailboxState> mailboxes(count);
    OpTaskSettings settings;
    settings.cycleUs = kCycleUs;
    settings.realtimePriority = priority;
    std::unique_ptr<DeviceOpTask> task;
    if (startDeviceOpTask(master, mailboxes, settings, task) != kKdxOk) return run;
    run.started = true;
    const uint64_t lostBefore = master.exchangeCounts().lost;
    task->recordCycleTimes();
    const CpuSeconds cpuBefore = processCpu();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const CpuSeconds cpuAfter = processCpu();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    run.stillRunning = task->running();
    const CycleTimes times = task->cycleTimes();
    run.deviationsUs = times.deviationsUs;
    run.cycles = times.deviationsUs.size();
    run.lost = master.exchangeCounts().lost - lostBefore;
    run.cpuPercent = 100 * (cpuAfter.total() - cpuBefore.total()) / wall;
    run.userPercent = 100 * (cpuAfter.user - cpuBefore.user) / wall;
    task.reset();
    master.requestState(ecat::al::kStatePreOp, EcatMaster::kPreOpTimeoutMs);
    return run;
}

// The periods of a thread that does nothing but sleep to the next 1 ms deadline, on the task's
// schedule, as the task does between its exchanges.
Run runBareTimer(int seconds)
{
    Run run;
    run.started = true;
    SystemClock clock;
    const CpuSeconds cpuBefore = processCpu();
    const int64_t begin = clock.nowUs();
    CycleSchedule schedule(begin, kCycleUs);
    int64_t previousStart = -1;
    while (clock.nowUs() - begin < int64_t{seconds} * 1000000) {
        const int64_t start = clock.nowUs();
        const int64_t next = schedule.started(start);
        if (previousStart >= 0) run.deviationsUs.push_back(std::abs(start - previousStart - kCycleUs));
        previousStart = start;
        const int64_t now = clock.nowUs();
        if (next > now) clock.sleepUs(next - now);
    }
    const CpuSeconds cpuAfter = processCpu();
    const double wall = static_cast<double>(clock.nowUs() - begin) / 1e6;
    run.cycles = run.deviationsUs.size();
    run.cpuPercent = 100 * (cpuAfter.total() - cpuBefore.total()) / wall;
    run.userPercent = 100 * (cpuAfter.user - cpuBefore.user) / wall;
    run.stillRunning = true;
    return run;
}

void report(const std::string& what, const Run& run)
{
    if (!run.started) {
        printResult({what, "did not start", "", "", "", "", false});
        return;
    }
    const bool none = run.deviationsUs.empty();
    const int64_t median = none ? -1 : percentile(run.deviationsUs, 0.5);
    const int64_t p99 = none ? -1 : percentile(run.deviationsUs, 0.99);
    const int64_t most = none ? -1 : percentile(run.deviationsUs, 1.0);
    std::fprintf(
        stderr,
        "%s: %llu cycles, %llu lost, deviation median %lld us, p99 %lld us, max %lld us, CPU %.2f %% (user %.2f %%)\n",
        what.c_str(), static_cast<unsigned long long>(run.cycles), static_cast<unsigned long long>(run.lost),
        static_cast<long long>(median), static_cast<long long>(p99), static_cast<long long>(most), run.cpuPercent,
        run.userPercent);
    printResult({what + ": period deviation median / p99 / max",
                 std::to_string(median) + " / " + std::to_string(p99) + " / " + std::to_string(most) + " us", "", "",
                 "", "p99 <= 250 us", p99 <= kTargetP99Us});
    printResult({what + ": CPU of the master", fixed(run.cpuPercent, 2) + " % of a core", "", "", "", "<= 5 %",
                 run.cpuPercent <= kTargetCpuPercent});
}

// The modules' program, as with-virtual-wire.sh started it, at that FIFO priority (0: ordinary).
void setModulesPriority(int priority)
{
    const char* pidFile = std::getenv("KDX_WIRE_MODULES_PIDFILE");
    FILE* file = pidFile ? std::fopen(pidFile, "r") : nullptr;
    long pid = 0;
    if (file && std::fscanf(file, "%ld", &pid) != 1) pid = 0;
    if (file) std::fclose(file);
    sched_param parameter{};
    parameter.sched_priority = priority;
    if (pid <= 0 || sched_setscheduler(static_cast<pid_t>(pid), priority > 0 ? SCHED_FIFO : SCHED_OTHER, &parameter))
        std::fprintf(stderr, "cyclic_task_bench: the modules' priority is not changed\n");
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    report("bare 1 ms sleep loop, the machine's floor", runBareTimer(seconds));
    report("cyclic task 1 ms, ordinary priority", runTask(0, seconds));
    report("cyclic task 1 ms, SCHED_FIFO 50", runTask(kFifoPriority, seconds));
    setModulesPriority(kModulesFifoPriority);
    report("cyclic task 1 ms, SCHED_FIFO 50, modules SCHED_FIFO 40", runTask(kFifoPriority, seconds));
    setModulesPriority(0);

    if (!loseFrames(1)) {
        std::fprintf(stderr, "cyclic_task_bench: the nftables rules could not be set up (root needed)\n");
        printResult({"cyclic task 1 ms with 1 % loss each way", "no nftables rules", "", "", "", "", false});
        return 1;
    }
    const Run lossy = runTask(0, seconds);
    std::fprintf(stderr, "%ld requests and %ld replies dropped\n", countedFrames("ecs0", "dropped"),
                 countedFrames("ecm0", "dropped"));
    stopLosingFrames();
    report("cyclic task 1 ms, 1 % loss each way", lossy);
    printResult({"cyclic task 1 ms, 1 % loss each way: cycles lost, task kept running",
                 std::to_string(lossy.lost) + " of " + std::to_string(lossy.cycles) +
                     (lossy.stillRunning ? ", running" : ", ENDED"),
                 "", "", "", "about 2 %, no end", lossy.started && lossy.stillRunning});
    return 0;
}
