// What a GUI test does to the network behind the program, besides the program's own calls.
// In-process, the virtual network's test interface, loaded from the same ./KordaxMotion.dll
// that the program loads, so both see one network. Over the wire (overTheWire()), the
// virtual modules on the veth pair of scripts/with-virtual-wire.sh, with the master library
// as the program's device library (WireControl.h).
#pragma once

#include <string>
#include <vector>

class SimControl {
public:
    static SimControl& instance();
    virtual ~SimControl() = default;

    // Back to the network of the working directory (the built-in one), every module powered
    // up afresh, log cleared.
    virtual void reset() = 0;
    // Replaces the network as a changed simnet.xml would; false when the text is refused.
    virtual bool loadNetwork(const std::string& xml) = 0;
    virtual std::string lastError() = 0;
    // The next count calls of the function return result without doing anything.
    virtual void failNext(const std::string& function, int count, int result) = 0;
    virtual std::vector<std::string> callLog() = 0;
    // Log lines of one function, in order.
    std::vector<std::string> calls(const std::string& function);
    virtual void clearLog() = 0;
    // The network's clock runs only when advanced (on) or in real time (off).
    virtual void useVirtualTime(bool on) = 0;
    // Lets the network's time move on by ms.
    virtual void advance(long long ms) = 0;
};

// Lines of a call log's text.
std::vector<std::string> logLines(const std::string& text);
