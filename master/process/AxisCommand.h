// A job for an axis as the KDX_MC_ functions give it.
#pragma once

#include <cstdint>

enum class AxisJob { Absolute, Relative, Velocity, Homing, Stop };

struct AxisCommand {
    AxisJob job = AxisJob::Stop;
    int32_t position = 0; // target or distance
    int32_t velocity = 0; // signed for a velocity job
    uint32_t acceleration = 0;
    uint32_t deceleration = 0;
    uint16_t homingMethod = 0;
    uint32_t switchSpeed = 0;
    uint32_t zeroSpeed = 0;
};

// Homing methods 35 and 37 take where the axis stands as home: no search, so no speeds.
inline bool homesWhereItStands(uint16_t method) { return method == 35 || method == 37; }

// A move to a target (Absolute) or by a distance (Relative).
AxisCommand moveCommand(AxisJob job, int32_t position, uint32_t velocity, uint32_t acceleration, uint32_t deceleration);
// A run at a velocity whose sign is the direction.
AxisCommand velocityCommand(int32_t velocity, uint32_t acceleration, uint32_t deceleration);
AxisCommand homingCommand(uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed, uint32_t acceleration,
                          uint32_t deceleration);
