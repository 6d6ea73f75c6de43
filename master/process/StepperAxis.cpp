/*
 * Drives one stepper-module axis through its process data as a DriveControl. start, switchOn and
 * the reset calls only set members. exchange, called every cycle, reads the inputs, releases held
 * reset and counter pulses, advances the job phase, and then writes every output from the members.
 * A job goes Waiting, Executing, Running, Idle, with Execute high from Executing until Running
 * ends.
 */
#include "StepperAxis.h"

#include <algorithm>
#include <cstdlib>

namespace {

namespace StartType {
// These codes go to 0x7020:22 as the start type.
constexpr uint16_t kAbsolute = 1, kRelative = 2, kJogPositive = 3, kJogNegative = 4, kHoming = 5, kStop = 6;
} // namespace StartType

// The first exchanges after Execute may still show the axis as it was before.
constexpr int kSettleCycles = 3;
// A reset or a counter set held this long without its answer is let go.
constexpr int kPulseCycles = 20;

} // namespace

uint16_t StepperAxis::accelerationUnits(uint32_t stepsPerSquareSecond)
{
    // Rounds up to units of 100 and clamps to 1..65535. For example, 250 gives 3 (300 steps/s²), 0
    // gives 1, and 1'000'000'000 gives 65535.
    const uint32_t units = stepsPerSquareSecond / 100 + (stepsPerSquareSecond % 100 != 0 ? 1 : 0);
    return static_cast<uint16_t>(std::clamp<uint32_t>(units, 1, 0xFFFF));
}

void StepperAxis::readInputs(const SlaveProcessData& data)
{
    ready_ = data.input(at(0x6010), 0x02) != 0;
    feedback_.negativeLimit = data.input(at(0x6010), 0x0C) != 0;
    feedback_.positiveLimit = data.input(at(0x6010), 0x0D) != 0;
    busy_ = data.input(at(0x6020), 0x01) != 0;
    feedback_.fault = data.input(at(0x6020), 0x04) != 0;
    feedback_.homeSwitch = data.input(at(0x6020), 0x05) != 0;
    rejected_ = data.input(at(0x6020), 0x09) != 0;
    // Position and velocity are sign-extended from their mapped length and then narrowed to 32
    // bits.
    feedback_.position = static_cast<int32_t>(data.signedInput(at(0x6020), 0x11));
    feedback_.velocity = static_cast<int32_t>(data.signedInput(at(0x6020), 0x21));
    counterSet_ = data.input(at(0x6000), 0x03) != 0;
}

void StepperAxis::exchange(SlaveProcessData& data, bool inputsValid)
{
    if (inputsValid) {
        readInputs(data);
        // A fault drops any job to Idle, except while a reset is being held.
        if (feedback_.fault && !resetting_) phase_ = Phase::Idle;
        // A reset or a counter set is held until the module answers it.
        if (resetting_ || settingCounter_) ++pulseCycles_;
        // A reset is held for at least two valid cycles, even if the fault is already gone, and is
        // let go after 21 regardless. A counter set ends on the module's acknowledgement or after
        // 21 cycles.
        if (resetting_ && ((!feedback_.fault && pulseCycles_ > 1) || pulseCycles_ > kPulseCycles)) resetting_ = false;
        if (settingCounter_ && (counterSet_ || pulseCycles_ > kPulseCycles)) settingCounter_ = false;
        if (!resetting_ && !settingCounter_) pulseCycles_ = 0;
    }
    // advance returns at once on stale inputs, so the phase stays put while the outputs below are
    // still written.
    advance(inputsValid);
    // In Running, Execute stays up only if it went out the cycle before, so it holds from the
    // rising edge until the job leaves Running and then falls.
    const bool execute = phase_ == Phase::Executing || (phase_ == Phase::Running && executeSent_);
    executeSent_ = execute;
    // Unmapped entries are skipped by writeOutput, so a module lacking one of them still gets the
    // rest.
    data.writeOutput(at(0x7010), 0x01, switchedOn_ ? 1 : 0);
    data.writeOutput(at(0x7010), 0x02, resetting_ ? 1 : 0);
    data.writeOutput(at(0x7020), 0x01, execute ? 1 : 0);
    // Signed values go out as their 32-bit pattern; writeOutput keeps the low bits the entry maps.
    data.writeOutput(at(0x7020), 0x11, static_cast<uint32_t>(target_));
    data.writeOutput(at(0x7020), 0x21, static_cast<uint32_t>(velocity_));
    data.writeOutput(at(0x7020), 0x22, startType_);
    data.writeOutput(at(0x7020), 0x23, acceleration_);
    data.writeOutput(at(0x7020), 0x24, deceleration_);
    data.writeOutput(at(0x7000), 0x02, settingCounter_ ? 1 : 0);
    data.writeOutput(at(0x7000), 0x11, 0);
}

void StepperAxis::advance(bool inputsValid)
{
    if (!inputsValid) return;
    // cycles_ counts valid cycles since the phase last changed.
    ++cycles_;
    switch (phase_) {
    case Phase::Idle: break;
    case Phase::Waiting:
        // Execute must have gone down at the module before it rises again.
        if (ready_ && !executeSent_) {
            phase_ = Phase::Executing;
            cycles_ = 0;
        }
        break;
    case Phase::Executing:
        // Executing lasts exactly one valid cycle, in which Execute goes up.
        phase_ = Phase::Running;
        cycles_ = 0;
        sawBusy_ = false;
        break;
    case Phase::Running:
        sawBusy_ = sawBusy_ || busy_;
        if (cycles_ < 1) break;
        // A jog ends only when refused. Other jobs end when the axis is not busy after busy was
        // seen, or after three cycles without busy, for example a move of zero length.
        if (rejected_ || (!endless_ && !busy_ && (sawBusy_ || cycles_ >= kSettleCycles))) phase_ = Phase::Idle;
        break;
    }
}

std::vector<SdoParameter> StepperAxis::parameters(const AxisCommand& command) const
{
    // Only homing has parameters. Methods that home in place send subindex 1 only; others also
    // send 2 to 5, the last as 0.
    if (command.job != AxisJob::Homing) return {};
    const uint16_t features = at(0x8021);
    if (homesWhereItStands(command.homingMethod)) return {{features, 0x01, 1, command.homingMethod}};
    return {{features, 0x01, 1, command.homingMethod},
            {features, 0x02, 4, command.switchSpeed},
            {features, 0x03, 4, command.zeroSpeed},
            {features, 0x04, 4, command.acceleration},
            {features, 0x05, 4, 0}};
}

void StepperAxis::switchOn(bool on)
{
    switchedOn_ = on;
    // Switching off abandons any job at once.
    if (!on) phase_ = Phase::Idle;
}

// Only the members change; Homing and Stop keep the target, velocity and rates of the previous
// job.
void StepperAxis::start(const AxisCommand& command)
{
    endless_ = false;
    switch (command.job) {
    case AxisJob::Absolute:
    case AxisJob::Relative:
        startType_ = command.job == AxisJob::Absolute ? StartType::kAbsolute : StartType::kRelative;
        target_ = command.position;
        velocity_ = command.velocity;
        acceleration_ = accelerationUnits(command.acceleration);
        deceleration_ = accelerationUnits(command.deceleration);
        break;
    case AxisJob::Velocity:
        startType_ = command.velocity < 0 ? StartType::kJogNegative : StartType::kJogPositive;
        // A velocity job sends its magnitude with the direction in the start type, so -5000
        // becomes a negative jog at 5000.
        velocity_ = static_cast<int32_t>(std::llabs(int64_t{command.velocity}));
        acceleration_ = accelerationUnits(command.acceleration);
        deceleration_ = accelerationUnits(command.deceleration);
        endless_ = true;
        break;
    case AxisJob::Homing: startType_ = StartType::kHoming; break;
    case AxisJob::Stop: startType_ = StartType::kStop; break;
    }
    // Every start, Stop included, waits for ready and for Execute to be down before it goes out.
    phase_ = Phase::Waiting;
    cycles_ = 0;
}
