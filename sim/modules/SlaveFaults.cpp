/*
 * Parses a comma-separated list of fault names into SlaveFaults, matching each trimmed name
 * exactly against kFaultNames and failing on the first name it does not know.
 */
#include "SlaveFaults.h"

#include <algorithm>

namespace {

struct FaultName {
    const char* name;
    SlaveFault fault;
};

const FaultName kFaultNames[] = {
    {"no-sdo-response", SlaveFault::NoSdoResponse},
    {"no-op", SlaveFault::NoOp},
    {"stuck-in-op", SlaveFault::StuckInOp},
    {"store-fails", SlaveFault::StoreFails},
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

const FaultName* findFault(const std::string& name)
{
    for (const FaultName& entry : kFaultNames)
        if (name == entry.name) return &entry;
    return nullptr;
}

} // namespace

std::optional<SlaveFaults> SlaveFaults::parse(const std::string& list, std::string* unknown)
{
    SlaveFaults faults;
    size_t start = 0;
    // The loop runs while start <= size, so an empty last item, as in "no-op,", is visited and
    // skipped. Blank items and spaces around names are ignored, so " no-op , store-fails" adds two
    // faults.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = trimmed(list.substr(start, comma - start));
        start = comma + 1;
        if (name.empty()) continue;
        const FaultName* entry = findFault(name);
        if (!entry) {
            // Faults already read are dropped; the offending name is passed back only when unknown
            // is given.
            if (unknown) *unknown = name;
            return std::nullopt;
        }
        faults.add(entry->fault);
    }
    return faults;
}
