// Reads the network description format of simnet.xml (documented in docs/simnet.md).
#pragma once

#include "NetworkDescription.h"

#include <optional>
#include <string>

struct SimnetParseResult {
    std::optional<NetworkDescription> network; // set exactly when the text was accepted
    std::string error;                         // otherwise what was wrong, and where
};

SimnetParseResult parseSimnet(const std::string& xml);
