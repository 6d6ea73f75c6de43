// Every device-library call with its arguments and result, one line each, kept in memory
// for the test interface and, when the environment variable KDXSIM_LOG names a file,
// appended to that file as well so that a session can be checked from outside the process.
#pragma once

#include <cstddef>
#include <string>

class CallLog {
public:
    static constexpr const char* kFileVariable = "KDXSIM_LOG";
    // A utility left running for days must not grow without end: past the limit the
    // oldest lines go, down to half of it. Far beyond what any test reads.
    static constexpr size_t kDefaultMemoryLimit = 8u << 20;

    explicit CallLog(size_t memoryLimit = kDefaultMemoryLimit) : memoryLimit_(memoryLimit) {}

    // Adds "function(arguments) = result\n".
    void record(const char* function, const std::string& arguments, int result);
    const std::string& text() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    void appendToFile(const std::string& line);
    void dropOldestLines();

    size_t memoryLimit_;
    std::string lines_;
    bool fileErrorReported_ = false;
};
