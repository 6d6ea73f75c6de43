// The texts of the PLCopen single-axis states, as the motion panel shows the state code that
// an axis reports.
#pragma once

#include "KdxApi.h" // the state codes

#include <cstdint>
#include <string>

// The state's name, or for a code outside the table the code in signed decimal.
std::string axisStateText(int8_t code);
