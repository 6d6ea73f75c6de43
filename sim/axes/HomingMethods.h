// The CiA 402 homing methods that each motion model offers, and how a module runs them:
// which switch it looks for, and whether it then waits for the motor's index pulse.
#pragma once

#include <cstdint>
#include <optional>

enum class HomingSwitch {
    NegativeLimit,
    PositiveLimit,
    HomeSwitch,
    None, // the current position becomes home
};

struct HomingPlan {
    HomingSwitch target;
    bool indexPulse;
};

// The plan of a method that the model offers; nothing for any other method or module.
std::optional<HomingPlan> homingPlan(uint32_t productCode, uint16_t method);
