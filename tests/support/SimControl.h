// The virtual network's test interface, loaded from the same ./KordaxMotion.dll that the
// program loads, so both see one network.
#pragma once

#include <string>
#include <vector>

class SimControl {
public:
    static SimControl& instance();

    // Back to the working directory's network description, nothing opened, log cleared.
    void reset();
    // Replaces the network as a changed simnet.xml would; false when the text is refused.
    bool loadNetwork(const std::string& xml);
    std::string lastError();
    // The next count calls of the function return result without doing anything.
    void failNext(const std::string& function, int count, int result);
    std::vector<std::string> callLog();
    // Log lines of one function, in order.
    std::vector<std::string> calls(const std::string& function);
    void clearLog();
    void useVirtualTime(bool on);
    void advance(long long ms);

private:
    SimControl();
    struct Functions;
    Functions* f_;
};
