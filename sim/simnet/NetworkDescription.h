// What the virtual network is made of: adapters, each with slaves in position order. Texts
// are UTF-8 here; the bus turns them into the bytes a module reports.
#pragma once

#include "SlaveDescription.h"

#include <cstdint>
#include <string>
#include <vector>

struct AdapterDescription {
    std::string name;
    std::vector<SlaveDescription> slaves;
};

struct NetworkDescription {
    static constexpr uint32_t kDefaultSdoRoundTripMs = 1;

    std::vector<AdapterDescription> adapters;
    uint32_t sdoRoundTripMs = kDefaultSdoRoundTripMs; // what each answered SDO transfer takes
};

// The network used when the working directory holds no simnet.xml: an adapter without
// link, and a segment with one module of each model in the order of the model list.
NetworkDescription builtInNetwork();
