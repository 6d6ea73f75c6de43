// What simnet.xml can say about one axis of a motion module: where its switches sit on the
// machine. Positions are in steps from where the axis stood at power-up.
#pragma once

#include <cstdint>
#include <vector>

struct AxisSettings {
    int32_t negativeLimit = -2000000; // the negative limit switch is on at and below this position
    int32_t positiveLimit = 2000000;  // the positive limit switch is on at and above this position
    int32_t homeSwitch = -10000;      // the home switch is on at and below this position
    int32_t stepsPerRevolution = 51200; // an index pulse at every multiple of this position

    bool operator==(const AxisSettings& other) const;
    bool operator!=(const AxisSettings& other) const { return !(*this == other); }
};

// One default axis for QX-3110, four for the other motion models, none for any other module.
std::vector<AxisSettings> defaultAxes(uint32_t productCode);
