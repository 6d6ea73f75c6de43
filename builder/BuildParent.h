// What the network description builder needs of whoever runs it: a sink for its messages
// and one turn of the caller's event loop per folder entry.
#pragma once

#include <string>

class BuildParent {
public:
    virtual ~BuildParent() = default;
    // One line of text per message, in the order of the run.
    virtual void PutMesg(const std::string& text) = 0;
    // Lets pending events of the caller run. Must return at once when none is pending: a
    // blocking wait here would stall the scan until the next event arrives.
    virtual void iterate() {}
};
