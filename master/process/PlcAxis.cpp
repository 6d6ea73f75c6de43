/*
 * Keeps the PLCopen state of one axis on top of a DriveControl. The command methods check the
 * state, pass the request to the drive and set the new state at once. onCycle runs after each
 * exchange and moves the state on from the drive's feedback: to ErrorStop on a fault, and to
 * Standstill once a moving axis's drive reports idle. refusal is the same check that start makes,
 * but it changes nothing. resetCycles_ links resetError to onCycle: it holds off ErrorStop while
 * the drive's fault is still clearing.
 */
#include "PlcAxis.h"

#include "KdxResult.h"

#include <cstdlib>

namespace {

constexpr uint32_t kMaximumSpeed = 10'000'000;           // steps/s
constexpr uint32_t kMaximumAcceleration = 1'000'000'000; // steps/s²
// How long a reset fault may take to clear before the axis is in ErrorStop again.
constexpr int kFaultResetCycles = 200;

// Zero is refused as well as anything above the limit, so 10'000'001 steps/s or a rate of 0 fails
// the check.
bool speedFits(uint32_t speed) { return speed != 0 && speed <= kMaximumSpeed; }
bool accelerationFits(uint32_t rate) { return rate != 0 && rate <= kMaximumAcceleration; }

bool moving(AxisStateCode state)
{
    return state == MC_AS_DISCRETEMOTION || state == MC_AS_CONTINUOUSMOTION || state == MC_AS_HOMING ||
           state == MC_AS_STOPPING;
}

// The value is widened to 64 bits before llabs, so INT32_MIN gives 2147483648 and does not
// overflow.
uint32_t sizeOf(int32_t velocity) { return static_cast<uint32_t>(std::llabs(int64_t{velocity})); }

bool valuesFit(const AxisCommand& command)
{
    switch (command.job) {
    case AxisJob::Absolute:
    case AxisJob::Relative:
        // A signed velocity is cast straight to unsigned here, so a negative value such as -1
        // becomes 4294967295, which is above kMaximumSpeed and is refused.
        return speedFits(static_cast<uint32_t>(command.velocity)) && accelerationFits(command.acceleration) &&
               accelerationFits(command.deceleration);
    case AxisJob::Velocity:
        return speedFits(sizeOf(command.velocity)) && accelerationFits(command.acceleration) &&
               accelerationFits(command.deceleration);
    case AxisJob::Homing:
        // Methods for which homesWhereItStands holds carry no speeds or rates, so none is checked.
        if (homesWhereItStands(command.homingMethod)) return true;
        return speedFits(command.switchSpeed) && speedFits(command.zeroSpeed) &&
               accelerationFits(command.acceleration) && accelerationFits(command.deceleration);
    case AxisJob::Stop: return true;
    }
    // This is reached only for a job value outside the listed cases.
    return false;
}

} // namespace

PlcAxis::PlcAxis(ModuleKind kind, std::unique_ptr<DriveControl> drive) : kind_(kind), drive_(std::move(drive)) {}

void PlcAxis::onCycle(SlaveProcessData& data, bool inputsValid)
{
    // The exchange runs even when the inputs are stale, so the drive's outputs still go out; the
    // state moves only on valid inputs.
    drive_->exchange(data, inputsValid);
    if (!inputsValid) return;
    const bool fault = drive_->feedback().fault;
    // The first valid inputs can only adopt a fault that is already present; no other transition
    // happens in that cycle.
    if (firstInputs_) {
        // A drive that kept its fault from an earlier task is still in error.
        firstInputs_ = false;
        if (fault) state_ = MC_AS_ERRORSTOP;
        return;
    }
    // While the count runs, a fault that is still shown is ignored, and a cleared fault ends the
    // wait at once. From 200, a fault that persists returns early for 199 cycles; on the 200th the
    // count reaches 0 and the axis falls to ErrorStop.
    if (resetCycles_ > 0) {
        if (!fault) {
            resetCycles_ = 0;
        } else if (--resetCycles_ > 0) {
            return;
        }
    }
    if (fault) {
        state_ = MC_AS_ERRORSTOP;
        return;
    }
    // Stopping counts as moving, so a finished stop also lands in Standstill.
    if (moving(state_) && drive_->idle()) state_ = MC_AS_STANDSTILL;
}

uint16_t PlcAxis::inputs() const
{
    const AxisFeedback feedback = drive_->feedback();
    uint16_t word = 0;
    const auto set = [&word](int bit, bool on) {
        if (on) word |= static_cast<uint16_t>(1u << bit);
    };
    set(AxisInputBit::kNegativeLimit, feedback.negativeLimit);
    set(AxisInputBit::kPositiveLimit, feedback.positiveLimit);
    set(AxisInputBit::kHomeSwitch, feedback.homeSwitch);
    set(AxisInputBit::kError, state_ == MC_AS_ERRORSTOP);
    set(AxisInputBit::kReady, state_ != MC_AS_DISABLED && state_ != MC_AS_ERRORSTOP);
    set(AxisInputBit::kBusy, moving(state_));
    return word;
}

int16_t PlcAxis::switchOn(bool on)
{
    // In ErrorStop, switching on is refused. Switching off still clears switchedOn_, so a later
    // resetError lands in Disabled rather than Standstill.
    if (state_ == MC_AS_ERRORSTOP) {
        if (on) return kKdxAxisError;
        switchedOn_ = false;
        drive_->switchOn(false);
        return kKdxOk;
    }
    switchedOn_ = on;
    drive_->switchOn(on);
    if (!on) {
        state_ = MC_AS_DISABLED;
    } else if (state_ == MC_AS_DISABLED) {
        state_ = MC_AS_STANDSTILL;
    }
    return kKdxOk;
}

int16_t PlcAxis::refusal(const AxisCommand& command) const
{
    // Stop is judged only against ErrorStop, so it is accepted even in Disabled.
    if (command.job == AxisJob::Stop) return state_ == MC_AS_ERRORSTOP ? kKdxAxisError : kKdxOk;
    switch (state_) {
    case MC_AS_DISABLED: return kKdxAxisNotReady;
    case MC_AS_ERRORSTOP: return kKdxAxisError;
    case MC_AS_HOMING:
    case MC_AS_STOPPING: return kKdxAxisBusy;
    case MC_AS_DISCRETEMOTION:
    case MC_AS_CONTINUOUSMOTION:
        // A running move can be replaced by another move or a velocity job, but not by homing.
        if (command.job == AxisJob::Homing) return kKdxAxisBusy;
        break;
    case MC_AS_STANDSTILL: break;
    }
    if (command.job == AxisJob::Homing && !offersHomingMethod(kind_, command.homingMethod))
        return kKdxHomeMethodNotSupported;
    // The checks come in order: state, then homing method, then values, so a busy axis reports
    // busy even when its values are bad.
    return valuesFit(command) ? kKdxOk : kKdxInvalidParameter;
}

int16_t PlcAxis::start(const AxisCommand& command)
{
    if (command.job == AxisJob::Stop) return stop();
    // Any nonzero refusal is returned unchanged, and the drive is left untouched.
    if (const int16_t refused = refusal(command)) return refused;
    drive_->start(command);
    state_ = command.job == AxisJob::Homing     ? MC_AS_HOMING
             : command.job == AxisJob::Velocity ? MC_AS_CONTINUOUSMOTION
                                                : MC_AS_DISCRETEMOTION;
    return kKdxOk;
}

int16_t PlcAxis::stop()
{
    if (state_ == MC_AS_ERRORSTOP) return kKdxAxisError;
    // Stopping an idle axis, or stopping it again, succeeds without sending anything to the drive.
    if (state_ == MC_AS_STOPPING || !moving(state_)) return kKdxOk;
    // A default command whose job is Stop goes to the drive's start.
    AxisCommand command;
    command.job = AxisJob::Stop;
    drive_->start(command);
    state_ = MC_AS_STOPPING;
    return kKdxOk;
}

int16_t PlcAxis::resetError()
{
    if (state_ != MC_AS_ERRORSTOP) return kKdxOk;
    drive_->resetFault();
    resetCycles_ = kFaultResetCycles;
    // The state leaves ErrorStop at once. Only resetCycles_ keeps onCycle from returning to it
    // while the drive still shows the fault.
    state_ = switchedOn_ ? MC_AS_STANDSTILL : MC_AS_DISABLED;
    return kKdxOk;
}

int16_t PlcAxis::resetCounter(bool apply)
{
    if (state_ == MC_AS_ERRORSTOP) return kKdxAxisError;
    // The counter is refused while the axis moves. With apply false the call only reports whether
    // it would be accepted.
    if (moving(state_)) return kKdxInvalidAxisState;
    if (apply) drive_->resetCounter();
    return kKdxOk;
}
