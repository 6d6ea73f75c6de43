// Reads the network description format of simnet.xml (documented in docs/simnet.md).
#pragma once

#include "NetworkDescription.h"

#include <optional>
#include <string>

// What reading the text gave: the network, or what was wrong and where (the adapter, slave
// and child element, or the line of an XML error).
struct SimnetParseResult {
    std::optional<NetworkDescription> network; // set exactly when the text was accepted
    std::string error;                         // otherwise what was wrong, and where

    explicit operator bool() const { return network.has_value(); }
};

SimnetParseResult parseSimnet(const std::string& xml);
