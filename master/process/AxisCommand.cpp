/*
 * Builds an AxisCommand for each kind of job. Any field a builder does not set keeps its zero
 * default, so a velocity or homing command carries position 0.
 */
#include "AxisCommand.h"

AxisCommand moveCommand(AxisJob job, int32_t position, uint32_t velocity, uint32_t acceleration, uint32_t deceleration)
{
    AxisCommand command;
    command.job = job;
    command.position = position;
    // Kept as the 32 bits given, so that a velocity beyond the limits is refused by its size.
    command.velocity = static_cast<int32_t>(velocity);
    command.acceleration = acceleration;
    command.deceleration = deceleration;
    return command;
}

AxisCommand velocityCommand(int32_t velocity, uint32_t acceleration, uint32_t deceleration)
{
    AxisCommand command;
    command.job = AxisJob::Velocity;
    command.velocity = velocity;
    command.acceleration = acceleration;
    command.deceleration = deceleration;
    return command;
}

// The job's mode is chosen later, when the command starts; here only the homing values are
// gathered.
AxisCommand homingCommand(uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed, uint32_t acceleration,
                          uint32_t deceleration)
{
    AxisCommand command;
    command.job = AxisJob::Homing;
    command.homingMethod = method;
    command.switchSpeed = switchSpeed;
    command.zeroSpeed = zeroSpeed;
    command.acceleration = acceleration;
    command.deceleration = deceleration;
    return command;
}
