// Small measuring tools the benchmark programs share.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

double median(std::vector<double> values);

// The value at that share of the sorted values (0.5 the median, 1 the largest); values must
// not be empty.
template <typename T>
T percentile(std::vector<T> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// Wall-clock milliseconds since construction.
class Stopwatch {
public:
    double ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

double msOf(const std::function<void()>& work);

// The process's resident set now, in kB (VmRSS); 0 where the system does not tell.
long residentKb();

// The CPU time the process has used so far, in seconds: user and system (the kernel's work
// for it, such as sending and receiving its frames).
struct CpuSeconds {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};
CpuSeconds processCpu();
