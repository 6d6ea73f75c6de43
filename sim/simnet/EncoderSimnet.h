// The Encoder children of a Slave in simnet.xml: the signal of each of the module's
// encoder channels (documented in docs/simnet.md).
#pragma once

#include "EncoderSignal.h"

#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

// Replaces the signals of the channels that the slave's Encoder children name. Throws
// SimnetError with what was wrong, prefixed by place and the element's number.
void readEncoderSignals(const pugi::xml_node& slave, const std::string& place, std::vector<EncoderSignal>& signals);
