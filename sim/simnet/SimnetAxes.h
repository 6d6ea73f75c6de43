// Reads the Axis children of a Slave element of simnet.xml (documented in docs/simnet.md).
#pragma once

#include "AxisSettings.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// Changes the settings of the axes that the slave's Axis children name; axes holds one entry
// per axis of the model. Throws SimnetError with what was wrong, prefixed by place and the
// Axis element's number among its siblings ("…, Axis 1: …").
void readAxisSettings(const pugi::xml_node& slave, const std::string& place, std::vector<AxisSettings>& axes);
