// Failures that the test interface asks for: the next N calls of a named function return
// a given result without doing anything.
#pragma once

#include <map>
#include <optional>
#include <string>

class FailureInjector {
public:
    // Replaces what was pending for that function; a count of 0 or less withdraws it.
    void failNext(const std::string& function, int count, int result);
    // The result to return instead of doing the call, using up one of the pending count.
    std::optional<int> take(const std::string& function);
    void clear() { pending_.clear(); }

private:
    struct Pending {
        int count;
        int result;
    };
    std::map<std::string, Pending> pending_;
};
