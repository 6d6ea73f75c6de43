// Codes that the network description files carry for a slave and its sync managers.
#pragma once

enum SlaveType {
    SLAVE_TYPE_GENERIC = 0,
    SLAVE_TYPE_CiA402 = 1,
    SLAVE_TYPE_STEPPER_MOTOR = 2,
    SLAVE_TYPE_4_AXIS_STEPPER_MOTOR = 3,
};

enum SmDirection {
    SM_DIR_INVALID = 0,
    SM_DIR_OUTPUT = 1,
    SM_DIR_INPUT = 2,
};

// The only watchdog mode written.
constexpr int SM_WD_DEFAULT = 0;

inline bool isStepper(SlaveType type)
{
    return type == SLAVE_TYPE_STEPPER_MOTOR || type == SLAVE_TYPE_4_AXIS_STEPPER_MOTOR;
}
