/*
 * Drives one CiA 402 axis once per process data exchange. exchange reads the drive's inputs, picks
 * a controlword from the drive's state, adds job bits from jobWord only while operation is
 * enabled, then writes the controlword, mode, target and velocity. start sets a job and puts it in
 * its first phase. switchOn and resetFault steer the state machine, parameters lists the SDO
 * entries a command needs, and zero_ offsets the reported and commanded positions.
 */
#include "Cia402Axis.h"

namespace {

namespace Control {
// Controlword values for the state machine's transitions, and single bits for jobs and fault
// reset.
constexpr uint16_t kShutdown = 0x0006, kSwitchOn = 0x0007, kEnableOperation = 0x000F, kDisableVoltage = 0x0000;
constexpr uint16_t kStart = 1u << 4, kImmediately = 1u << 5, kRelative = 1u << 6, kFaultReset = 1u << 7,
                   kHalt = 1u << 8;
} // namespace Control

namespace Status {
constexpr uint16_t kTargetReached = 1u << 10, kAcknowledge = 1u << 12, kHomingError = 1u << 13;
} // namespace Status

// Values for modes of operation (0x6060) and its display (0x6061).
constexpr int8_t kProfilePosition = 1, kProfileVelocity = 3, kHoming = 6;
// A set-point the drive does not take within this many exchanges is given up.
constexpr int kAcknowledgeCycles = 50;
// A move ends when the drive shows its target reached after it took the set-point; the first
// exchanges after it may still show the state before.
constexpr int kSettleCycles = 2;

} // namespace

void Cia402Axis::readInputs(const SlaveProcessData& data)
{
    // at moves each index by the axis's offset; with offset 0x800, the statusword is read from
    // 0x6841.
    status_ = static_cast<uint16_t>(data.input(at(0x6041), 0));
    modeShown_ = static_cast<int8_t>(data.input(at(0x6061), 0));
    position_ = static_cast<uint32_t>(data.signedInput(at(0x6064), 0));
    actualVelocity_ = static_cast<int32_t>(data.signedInput(at(0x606C), 0));
    digitalInputs_ = static_cast<uint32_t>(data.input(at(0x60FD), 0));
}

void Cia402Axis::exchange(SlaveProcessData& data, bool inputsValid)
{
    // When the inputs are not valid, the last status read is kept, but the outputs are still
    // written.
    if (inputsValid) {
        readInputs(data);
        // A job given after a fault reset waits for the drive to be enabled again.
        if (!faulted())
            resetting_ = false;
        else if (!resetting_)
            finish(false);
    }
    uint16_t word = stateMachineWord();
    // Job bits go out only when the state machine asks for Enable operation and the status already
    // shows it.
    if (word == Control::kEnableOperation && operationEnabled()) word |= jobWord(inputsValid);
    lastWord_ = word;
    data.writeOutput(at(0x6040), 0, word);
    data.writeOutput(at(0x6060), 0, static_cast<uint8_t>(mode_));
    data.writeOutput(at(0x607A), 0, static_cast<uint32_t>(target_));
    // The velocity goes out as zero unless the job is a velocity job, so a later job does not
    // carry an old velocity.
    data.writeOutput(at(0x60FF), 0, static_cast<uint32_t>(job_ == Job::Velocity ? velocity_ : 0));
}

uint16_t Cia402Axis::stateMachineWord() const
{
    // kDisableVoltage has bit 7 clear, so the cycle that switches to kFaultReset makes bit 7 rise.
    if (faulted()) return resetting_ ? Control::kFaultReset : Control::kDisableVoltage;
    if (!switchedOn_) return Control::kDisableVoltage;
    if ((status_ & 0x004F) == 0x0040) return Control::kShutdown; // switch on disabled
    // For example, status 0x0237 masked with 0x006F gives 0x0027, operation enabled, so the axis
    // keeps asking for Enable operation.
    switch (status_ & 0x006F) {
    case 0x0021: // ready to switch on
        return Control::kSwitchOn;
    case 0x0023: // switched on
    case 0x0027: // operation enabled
    case 0x0007: // quick stop active
        return Control::kEnableOperation;
    default: return Control::kShutdown;
    }
}

uint16_t Cia402Axis::jobWord(bool inputsValid)
{
    // startSent is the start bit as written in the previous exchange, which is how the handshake
    // sees its own edges.
    const bool startSent = (lastWord_ & Control::kStart) != 0;
    if (inputsValid) ++cycles_;
    switch (job_) {
    // After a stop has finished, the halt bit stays up until the next job starts.
    case Job::None: return haltHeld_ ? Control::kHalt : 0;
    case Job::Halt:
        // A halt ends once the drive shows zero velocity and at least kSettleCycles valid
        // exchanges have passed.
        if (inputsValid && actualVelocity_ == 0 && cycles_ >= kSettleCycles) finish(true);
        return Control::kHalt;
    case Job::Velocity: return 0;
    case Job::Position:
    case Job::Homing: break;
    }
    if (phase_ == Phase::Mode) {
        // The start bit goes up only after the drive runs the job's mode and has seen it down.
        if (!inputsValid || modeShown_ != mode_ || startSent) return 0;
        phase_ = Phase::Raise;
        cycles_ = 0;
    }
    // Homing raises only the start bit. A position move also sets change immediately, plus the
    // relative bit for a relative move.
    const uint16_t startWord = job_ == Job::Homing
                                   ? Control::kStart
                                   : Control::kStart | Control::kImmediately | (relative_ ? Control::kRelative : 0);
    if (phase_ == Phase::Raise) {
        // The start bit stays up until valid inputs arrive after it was already sent.
        if (!inputsValid || !startSent) return startWord;
        if (job_ == Job::Homing) {
            // Homing counts as done when the set-point acknowledge and target reached bits are
            // both up; a homing error also ends the job.
            const bool attained = (status_ & Status::kAcknowledge) && (status_ & Status::kTargetReached);
            if (attained) zero_ = 0; // the drive counts from home now
            if (attained || (status_ & Status::kHomingError)) finish(false);
            return job_ == Job::None ? 0 : startWord;
        }
        // A move whose set-point is not acknowledged within more than kAcknowledgeCycles valid
        // exchanges is given up, and the start bit drops.
        if (!(status_ & Status::kAcknowledge)) {
            if (cycles_ > kAcknowledgeCycles) finish(false);
            return job_ == Job::None ? 0 : startWord;
        }
        // Once the acknowledge is seen, the start bit drops, which completes the set-point
        // handshake.
        phase_ = Phase::Running;
        cycles_ = 0;
        return 0;
    }
    if (inputsValid && (status_ & Status::kTargetReached) && cycles_ >= kSettleCycles) finish(false);
    return 0;
}

void Cia402Axis::finish(bool holdHalt)
{
    job_ = Job::None;
    haltHeld_ = holdHalt;
}

AxisFeedback Cia402Axis::feedback() const
{
    AxisFeedback feedback;
    // The subtraction is done on unsigned values and wraps, so position 100 with zero 150 gives
    // 0xFFFFFFCE, read as -50.
    feedback.position = static_cast<int32_t>(position_ - zero_);
    feedback.velocity = actualVelocity_;
    // Bits 0, 1 and 2 of the digital inputs (0x60FD) are the negative limit, positive limit and
    // home switch.
    feedback.negativeLimit = digitalInputs_ & 1u;
    feedback.positiveLimit = digitalInputs_ & 2u;
    feedback.homeSwitch = digitalInputs_ & 4u;
    feedback.fault = faulted();
    return feedback;
}

std::vector<SdoParameter> Cia402Axis::parameters(const AxisCommand& command) const
{
    const auto entry = [this](uint16_t index, uint8_t subindex, uint8_t size, uint32_t value) {
        return SdoParameter{at(index), subindex, size, value};
    };
    switch (command.job) {
    case AxisJob::Absolute:
    case AxisJob::Relative:
        return {entry(0x6081, 0, 4, static_cast<uint32_t>(command.velocity)), entry(0x6083, 0, 4, command.acceleration),
                entry(0x6084, 0, 4, command.deceleration)};
    case AxisJob::Velocity:
        return {entry(0x6083, 0, 4, command.acceleration), entry(0x6084, 0, 4, command.deceleration)};
    case AxisJob::Homing:
        if (homesWhereItStands(command.homingMethod)) return {entry(0x6098, 0, 1, command.homingMethod)};
        // A stop during or after homing brakes at its deceleration, as after a move.
        return {entry(0x6098, 0, 1, command.homingMethod),
                entry(0x6099, 1, 4, command.switchSpeed),
                entry(0x6099, 2, 4, command.zeroSpeed),
                entry(0x609A, 0, 4, command.acceleration),
                entry(0x607C, 0, 4, 0),
                entry(0x6084, 0, 4, command.deceleration)};
    case AxisJob::Stop: break;
    }
    return {};
}

void Cia402Axis::switchOn(bool on)
{
    switchedOn_ = on;
    // Switching off ends any job that is running.
    if (!on) finish(false);
}

void Cia402Axis::start(const AxisCommand& command)
{
    phase_ = Phase::Mode;
    cycles_ = 0;
    haltHeld_ = false;
    switch (command.job) {
    case AxisJob::Absolute:
    case AxisJob::Relative:
        job_ = Job::Position;
        mode_ = kProfilePosition;
        relative_ = command.job == AxisJob::Relative;
        // Only an absolute target is shifted by the kept zero. With zero_ at 1000, a target of 500
        // is sent as 1500, while a relative distance goes out unchanged.
        target_ = relative_ ? command.position : static_cast<int32_t>(static_cast<uint32_t>(command.position) + zero_);
        break;
    case AxisJob::Velocity:
        job_ = Job::Velocity;
        mode_ = kProfileVelocity;
        velocity_ = command.velocity;
        break;
    case AxisJob::Homing:
        job_ = Job::Homing;
        mode_ = kHoming;
        break;
    // A stop keeps the mode that was running and only halts the axis.
    case AxisJob::Stop: job_ = Job::Halt; break;
    }
}

void Cia402Axis::resetFault()
{
    // A reset is asked for only while the drive shows a fault; otherwise the call does nothing.
    if (faulted()) resetting_ = true;
}
