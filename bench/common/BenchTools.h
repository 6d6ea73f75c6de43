// Small measuring tools the benchmark programs share.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

double median(std::vector<double> values);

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
