// Every device-library call with its arguments and result, one line each, kept in memory
// for the test interface and, when the environment variable KDXSIM_LOG names a file,
// appended to that file as well so that a session can be checked from outside the process.
#pragma once

#include <string>

class CallLog {
public:
    static constexpr const char* kFileVariable = "KDXSIM_LOG";

    // Adds "function(arguments) = result\n".
    void record(const char* function, const std::string& arguments, int result);
    const std::string& text() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    void appendToFile(const std::string& line);

    std::string lines_;
    bool fileErrorReported_ = false;
};
