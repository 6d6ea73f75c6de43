// Reads the Axis children of a Slave element of simnet.xml (documented in docs/simnet.md).
#pragma once

#include "AxisSettings.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// Changes the settings of the axes that the slave's Axis children name; axes holds one entry
// per axis of the model. Returns what was wrong, beginning with the place of the Axis
// element among its siblings ("Axis 1: ..."), or the empty text.
std::string readAxisSettings(const pugi::xml_node& slave, std::vector<AxisSettings>& axes);
