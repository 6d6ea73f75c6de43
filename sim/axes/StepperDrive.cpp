/*
 * Maps the stepper process objects onto one VirtualAxis. command() acts on rising edges of the
 * reset, emergency stop, execute and set bits and follows the enable level, all compared with
 * last_; status() reads the axis back into the status bits. The rejected and set done answers
 * persist in members between commands.
 */
#include "StepperDrive.h"

#include "KdxResult.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

int32_t signed32(uint32_t value) { return static_cast<int32_t>(value); }

// A jog runs at the velocity's size, in the start type's direction.
int32_t jogVelocity(uint32_t velocity, int32_t direction)
{
    // Example: a velocity pattern read as -100 jogs at 100 in the start type's direction;
    // -2147483648 is held to 2147483647.
    const int64_t speed = std::min<int64_t>(std::llabs(signed32(velocity)), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(direction * speed);
}

} // namespace

void StepperDrive::command(const StepperCommand& command, bool operational)
{
    if (operational) {
        // Reset goes before enable, so that a command carrying both can power the axis on after an
        // error.
        if (rising(&StepperCommand::reset, command)) axis_.resetError();
        if (command.enable && !axis_.switchedOn()) axis_.servoOn(true);
        if (!command.enable && axis_.switchedOn()) axis_.servoOn(false);
        if (rising(&StepperCommand::emergencyStop, command)) axis_.stop(command.emergencyDeceleration);
        // Rejected stays set until the next Execute edge; an emergency stop still held refuses
        // every start.
        if (rising(&StepperCommand::execute, command)) rejected_ = command.emergencyStop || start(command) != kKdxOk;
        // Both set bits move the same counter, so encoder value and position counter always agree.
        if (rising(&StepperCommand::setEncoder, command))
            setDone_ = axis_.setCounter(signed32(command.encoderValue)) == kKdxOk;
        if (rising(&StepperCommand::setPositionCounter, command))
            setDone_ = axis_.setCounter(signed32(command.positionCounterValue)) == kKdxOk;
    }
    // The done bit answers the set bits until the master takes them back.
    if (!command.setEncoder && !command.setPositionCounter) setDone_ = false;
    last_ = command;
}

int16_t StepperDrive::start(const StepperCommand& command)
{
    // Example: acceleration 50 becomes 5000 steps/s².
    const uint32_t acceleration = command.acceleration * kStepperRateUnit;
    const uint32_t deceleration = command.deceleration * kStepperRateUnit;
    switch (static_cast<StepperStart>(command.startType)) {
    case StepperStart::Idle: return kKdxOk;
    case StepperStart::Absolute:
        return axis_.moveAbsolute(command.velocity, acceleration, deceleration, signed32(command.targetPosition));
    case StepperStart::Relative:
        return axis_.moveRelative(command.velocity, acceleration, deceleration, signed32(command.targetPosition));
    case StepperStart::JogPositive:
        return axis_.moveVelocity(jogVelocity(command.velocity, 1), acceleration, deceleration);
    case StepperStart::JogNegative:
        return axis_.moveVelocity(jogVelocity(command.velocity, -1), acceleration, deceleration);
    case StepperStart::Homing:
        return axis_.home(static_cast<uint16_t>(static_cast<int8_t>(command.homingMethod)), command.homingSwitchSpeed,
                          command.homingZeroSpeed, command.homingAcceleration, command.homingAcceleration,
                          signed32(command.homeOffset));
    case StepperStart::Stop: return axis_.stop();
    }
    // A start type outside the enumeration is refused as an invalid parameter.
    return kKdxInvalidParameter;
}

StepperStatus StepperDrive::status() const
{
    const uint16_t inputs = axis_.inputs();
    const bool error = axis_.state() == AxisState::ErrorStop;
    const int32_t velocity = axis_.actualVelocity();
    StepperStatus status;
    status.readyToEnable = !error;
    status.ready = axis_.switchedOn() && !error;
    status.movingPositive = velocity > 0;
    status.movingNegative = velocity < 0;
    status.torqueReduced = last_.reduceTorque != 0;
    status.negativeLimit = (inputs & AxisInput::kNegativeLimit) != 0;
    status.positiveLimit = (inputs & AxisInput::kPositiveLimit) != 0;
    status.standstill = velocity == 0;
    status.busy = axis_.moving();
    // In target means powered and not moving, whether or not a target was commanded.
    status.inTarget = status.ready && !axis_.moving();
    status.error = error;
    status.homeSwitch = (inputs & AxisInput::kHomeSwitch) != 0;
    // The speed trend of the last drive cycle drives the accelerate and decelerate bits; both are
    // 0 at a steady speed.
    status.accelerate = axis_.speedTrend() > 0;
    status.decelerate = axis_.speedTrend() < 0;
    status.softEmergency = last_.emergencyStop != 0;
    status.rejected = rejected_;
    status.position = static_cast<uint32_t>(axis_.actualPosition());
    status.velocity = static_cast<uint32_t>(velocity);
    status.setDone = setDone_;
    status.encoderValue = status.position;
    return status;
}
