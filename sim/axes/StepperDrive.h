// The drive of one axis of the stepper modules QX-3110 and QX-3140, as the firmware runs it
// on its process objects: STM Control switches the motor on and resets errors, POS Control
// starts commands by the kind in its start type on the rising edge of Execute, ENC Control
// sets the position counter, and the STM, POS and ENC Status objects report the axis.
#pragma once

#include "VirtualAxis.h"

#include <cstdint>

// The start types of POS Control, as the DTStartType enumeration of the ESI files names them.
enum class StepperStart : uint16_t {
    Idle = 0,
    Absolute = 1,
    Relative = 2,
    JogPositive = 3,
    JogNegative = 4,
    Homing = 5,
    Stop = 6,
};

// POS Control's acceleration and deceleration count in these steps/s², as 16 bits hold them.
constexpr uint32_t kStepperRateUnit = 100;

// The axis's command objects and the parameters its commands read, each as the 32-bit pattern
// of its bytes; X-axis indices (QX-3140 adds 0x100 per axis).
struct StepperCommand {
    uint32_t enable = 0;                // 0x7010:01
    uint32_t reset = 0;                 // 0x7010:02
    uint32_t reduceTorque = 0;          // 0x7010:03
    uint32_t execute = 0;               // 0x7020:01
    uint32_t emergencyStop = 0;         // 0x7020:02
    uint32_t targetPosition = 0;        // 0x7020:11
    uint32_t velocity = 0;              // 0x7020:21
    uint32_t startType = 0;             // 0x7020:22
    uint32_t acceleration = 0;          // 0x7020:23, in kStepperRateUnit
    uint32_t deceleration = 0;          // 0x7020:24, in kStepperRateUnit
    uint32_t setEncoder = 0;            // 0x7000:02
    uint32_t setPositionCounter = 0;    // 0x7000:03
    uint32_t encoderValue = 0;          // 0x7000:11
    uint32_t positionCounterValue = 0;  // 0x7000:12
    uint32_t emergencyDeceleration = 0; // 0x8020:04
    uint32_t homingMethod = 0;          // 0x8021:01
    uint32_t homingSwitchSpeed = 0;     // 0x8021:02
    uint32_t homingZeroSpeed = 0;       // 0x8021:03
    uint32_t homingAcceleration = 0;    // 0x8021:04, also the homing deceleration
    uint32_t homeOffset = 0;            // 0x8021:05
};

// What the axis reports; each bit a 0 or 1.
struct StepperStatus {
    uint32_t readyToEnable = 0;  // 0x6010:01
    uint32_t ready = 0;          // 0x6010:02
    uint32_t movingPositive = 0; // 0x6010:09
    uint32_t movingNegative = 0; // 0x6010:0A
    uint32_t torqueReduced = 0;  // 0x6010:0B
    uint32_t negativeLimit = 0;  // 0x6010:0C Digital input 1
    uint32_t positiveLimit = 0;  // 0x6010:0D Digital input 2
    uint32_t standstill = 0;     // 0x6010:0F
    uint32_t busy = 0;           // 0x6020:01
    uint32_t inTarget = 0;       // 0x6020:02
    uint32_t error = 0;          // 0x6020:04
    uint32_t homeSwitch = 0;     // 0x6020:05
    uint32_t accelerate = 0;     // 0x6020:06
    uint32_t decelerate = 0;     // 0x6020:07
    uint32_t softEmergency = 0;  // 0x6020:08
    uint32_t rejected = 0;       // 0x6020:09
    uint32_t position = 0;       // 0x6020:11
    uint32_t velocity = 0;       // 0x6020:21
    uint32_t setDone = 0;        // 0x6000:03 Set encoder done
    uint32_t encoderValue = 0;   // 0x6000:11
};

class StepperDrive {
public:
    explicit StepperDrive(VirtualAxis& axis) : axis_(axis) {}

    // New values in the command objects: acted on while the module is OPERATIONAL, otherwise
    // only noted, so that an edge made meanwhile is not acted on later.
    void command(const StepperCommand& command, bool operational);
    StepperStatus status() const;

private:
    int16_t start(const StepperCommand& command);
    bool rising(uint32_t StepperCommand::*bit, const StepperCommand& command) const
    {
        return command.*bit && !(last_.*bit);
    }

    VirtualAxis& axis_;
    StepperCommand last_;
    bool rejected_ = false;
    bool setDone_ = false;
};
