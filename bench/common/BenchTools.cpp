/*
 * Statistics and process measurements for the benchmarks: a median of samples, a timed call, the
 * resident set read from /proc and CPU time from getrusage.
 */
#include "BenchTools.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper of the two middle values: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

double msOf(const std::function<void()>& work)
{
    const Stopwatch watch;
    work();
    return watch.ms();
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

CpuSeconds processCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}
