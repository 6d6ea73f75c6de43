// The texts of the PLCopen single-axis states, as the motion panel shows the state code that
// an axis reports.
#pragma once

#include <cstdint>
#include <string>

enum AxisStateCode : int8_t {
    MC_AS_DISABLED = 0,
    MC_AS_STANDSTILL = 1,
    MC_AS_ERRORSTOP = 2,
    MC_AS_STOPPING = 3,
    MC_AS_HOMING = 4,
    MC_AS_DISCRETEMOTION = 5,
    MC_AS_CONTINUOUSMOTION = 6,
};

// The state's name, or for a code outside the table the code in signed decimal.
std::string axisStateText(int8_t code);
