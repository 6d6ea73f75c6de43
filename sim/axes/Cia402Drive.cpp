/*
 * Runs the CiA 402 state machine and its three modes over a VirtualAxis. command() adopts the mode
 * and, while operational, first syncs with the axis in follow(), then applies the controlword's
 * device command and, in OperationEnabled, the mode's edge-triggered action. last_ keeps the
 * previous command so that each edge is seen once. status() also syncs first and builds the
 * statusword from state bits plus mode bits, whose bit 12 means something different per mode. A
 * set-point that arrives during a move is buffered and started by follow() once the axis stands
 * still.
 */
#include "Cia402Drive.h"

#include "KdxResult.h"

namespace {

namespace Control {
constexpr uint16_t kSwitchOn = 1u << 0;
constexpr uint16_t kEnableVoltage = 1u << 1;
constexpr uint16_t kQuickStop = 1u << 2; // active at 0
constexpr uint16_t kEnableOperation = 1u << 3;
constexpr uint16_t kNewSetPoint = 1u << 4; // in homing: start homing
constexpr uint16_t kChangeImmediately = 1u << 5;
constexpr uint16_t kRelative = 1u << 6;
constexpr uint16_t kFaultReset = 1u << 7;
constexpr uint16_t kHalt = 1u << 8;
} // namespace Control

namespace Status {
constexpr uint16_t kReadyToSwitchOn = 1u << 0;
constexpr uint16_t kSwitchedOn = 1u << 1;
constexpr uint16_t kOperationEnabled = 1u << 2;
constexpr uint16_t kFault = 1u << 3;
constexpr uint16_t kVoltageEnabled = 1u << 4;
constexpr uint16_t kNoQuickStop = 1u << 5; // 0 while a quick stop is active
constexpr uint16_t kSwitchOnDisabled = 1u << 6;
constexpr uint16_t kRemote = 1u << 9;
constexpr uint16_t kTargetReached = 1u << 10;
constexpr uint16_t kInternalLimit = 1u << 11;
constexpr uint16_t kSetPointAcknowledge = 1u << 12; // profile position
constexpr uint16_t kSpeedZero = 1u << 12;           // profile velocity
constexpr uint16_t kHomingAttained = 1u << 12;      // homing
constexpr uint16_t kHomingError = 1u << 13;         // homing
} // namespace Status

// The device control commands of the controlword's bits 7, 3, 2, 1 and 0. "Disable
// operation" has the bits of "switch on"; it is one in state OperationEnabled.
enum class DeviceCommand { None, Shutdown, SwitchOn, EnableOperation, DisableVoltage, QuickStop };

// The checks go from the strongest command down. Examples: 0x00 gives DisableVoltage, 0x02
// QuickStop, 0x06 Shutdown, 0x07 SwitchOn and 0x0F EnableOperation.
DeviceCommand deviceCommand(uint16_t controlword)
{
    // With the fault reset bit set no device command is taken; changeState handles that bit
    // itself, on its rising edge in Fault.
    if (controlword & Control::kFaultReset) return DeviceCommand::None;
    if (!(controlword & Control::kEnableVoltage)) return DeviceCommand::DisableVoltage;
    if (!(controlword & Control::kQuickStop)) return DeviceCommand::QuickStop;
    if (!(controlword & Control::kSwitchOn)) return DeviceCommand::Shutdown;
    return (controlword & Control::kEnableOperation) ? DeviceCommand::EnableOperation : DeviceCommand::SwitchOn;
}

// QuickStopActive differs from OperationEnabled only in the missing kNoQuickStop bit.
uint16_t stateBits(Cia402State state)
{
    using namespace Status;
    switch (state) {
    case Cia402State::SwitchOnDisabled: return kSwitchOnDisabled;
    case Cia402State::ReadyToSwitchOn: return kReadyToSwitchOn | kNoQuickStop;
    case Cia402State::SwitchedOn: return kReadyToSwitchOn | kSwitchedOn | kNoQuickStop;
    case Cia402State::OperationEnabled: return kReadyToSwitchOn | kSwitchedOn | kOperationEnabled | kNoQuickStop;
    case Cia402State::QuickStopActive: return kReadyToSwitchOn | kSwitchedOn | kOperationEnabled;
    case Cia402State::Fault: return kFault;
    }
    return 0;
}

bool supported(int8_t mode)
{
    return mode == Cia402Mode::kProfilePosition || mode == Cia402Mode::kProfileVelocity || mode == Cia402Mode::kHoming;
}

// Reads the 32-bit pattern as signed: 0xFFFFFFFF gives -1.
int32_t signed32(uint32_t value) { return static_cast<int32_t>(value); }

} // namespace

void Cia402Drive::command(const Cia402Command& command, bool operational)
{
    // The mode follows its object even while not operational, so the statusword's mode display
    // keeps up.
    takeMode(command);
    if (operational) {
        // follow() comes first so that the state change below starts from what the axis really
        // did.
        follow();
        changeState(command);
        if (state_ == Cia402State::OperationEnabled) runMode(command);
    }
    // Kept even while not operational, so that an edge made meanwhile has already passed when
    // operation starts.
    last_ = command;
}

Cia402Status Cia402Drive::status(const Cia402Command& command)
{
    takeMode(command);
    follow();
    const uint16_t inputs = axis_.inputs();
    const uint16_t switches = AxisInput::kNegativeLimit | AxisInput::kPositiveLimit | AxisInput::kHomeSwitch;
    uint16_t statusword = stateBits(state_) | Status::kVoltageEnabled | Status::kRemote;
    // Either limit switch being on sets the internal limit bit, in any state.
    if (inputs & (AxisInput::kNegativeLimit | AxisInput::kPositiveLimit)) statusword |= Status::kInternalLimit;
    // Mode bits appear only in OperationEnabled and QuickStopActive.
    if (enabled()) statusword |= modeBits();

    Cia402Status status;
    status.statusword = statusword;
    status.modeDisplay = static_cast<uint8_t>(mode_);
    status.position = static_cast<uint32_t>(axis_.actualPosition());
    status.velocity = static_cast<uint32_t>(axis_.actualVelocity());
    // The switches sit at the same bits of 0x60FD as in the axis's input word.
    status.digitalInputs = inputs & switches;
    status.errorCode = errorCode_;
    return status;
}

void Cia402Drive::takeMode(const Cia402Command& command)
{
    const auto mode = static_cast<int8_t>(command.mode);
    // Mode 0 or an unknown mode leaves the current mode in place; only a real change drops pending
    // motion.
    if (!supported(mode) || mode == mode_) return;
    mode_ = mode;
    forgetMotion();
}

void Cia402Drive::forgetMotion()
{
    // Clearing sentVelocity_ makes the next profile velocity command send its velocity again, even
    // if unchanged.
    setPointTaken_ = false;
    buffered_.reset();
    sentVelocity_.reset();
}

void Cia402Drive::follow()
{
    if (axis_.state() == AxisState::ErrorStop) {
        // Enters Fault once per axis error, with the limit switch error code; later calls only
        // keep it there.
        if (state_ != Cia402State::Fault) {
            state_ = Cia402State::Fault;
            errorCode_ = kCia402LimitSwitchError;
            forgetMotion();
        }
        if (homing_ == Homing::Running) homing_ = Homing::Failed;
        return;
    }
    if (state_ == Cia402State::Fault) {
        // The error was reset by other means than the controlword.
        state_ = Cia402State::SwitchOnDisabled;
        errorCode_ = 0;
    }
    if (enabled() != axis_.switchedOn()) {
        // Switched on or off by other means, or the process data stopped.
        state_ = axis_.switchedOn() ? Cia402State::OperationEnabled : Cia402State::SwitchOnDisabled;
        forgetMotion();
    }
    if (state_ == Cia402State::QuickStopActive && !axis_.moving()) switchOff(Cia402State::SwitchOnDisabled);
    // Homing ends when the axis leaves its Homing state; a higher homing count than at the start
    // means it succeeded, otherwise it was stopped.
    if (homing_ == Homing::Running && axis_.state() != AxisState::Homing)
        homing_ = axis_.completedHomings() > homingsBefore_ ? Homing::Attained : Homing::Interrupted;
    // Only one set-point waits at a time; it starts when the current move has ended and operation
    // is still enabled.
    if (buffered_ && state_ == Cia402State::OperationEnabled && !axis_.moving()) {
        const SetPoint next = *buffered_;
        buffered_.reset();
        start(next);
    }
}

void Cia402Drive::changeState(const Cia402Command& command)
{
    if (state_ == Cia402State::Fault) {
        // In Fault only a rising fault reset edge acts: it clears the axis error, powers the axis
        // off and goes to SwitchOnDisabled; every other command is ignored.
        if (rising(Control::kFaultReset, command)) {
            axis_.resetError();
            switchOff(Cia402State::SwitchOnDisabled);
            errorCode_ = 0;
        }
        return;
    }
    switch (deviceCommand(static_cast<uint16_t>(command.controlword))) {
    case DeviceCommand::None: return;
    case DeviceCommand::DisableVoltage:
        // DisableVoltage leads from any state except Fault to SwitchOnDisabled, powering the axis
        // off if it is on.
        if (state_ != Cia402State::SwitchOnDisabled) switchOff(Cia402State::SwitchOnDisabled);
        return;
    case DeviceCommand::QuickStop:
        // A quick stop from OperationEnabled brakes with the quick stop deceleration; follow()
        // ends QuickStopActive once the axis stands still.
        if (state_ == Cia402State::OperationEnabled) {
            state_ = Cia402State::QuickStopActive;
            forgetMotion();
            axis_.stop(command.quickStopDeceleration);
        } else if (state_ == Cia402State::ReadyToSwitchOn || state_ == Cia402State::SwitchedOn) {
            switchOff(Cia402State::SwitchOnDisabled);
        }
        return;
    case DeviceCommand::Shutdown:
        // Shutdown is ignored during a quick stop, so the braking finishes first.
        if (state_ != Cia402State::QuickStopActive) switchOff(Cia402State::ReadyToSwitchOn);
        return;
    case DeviceCommand::SwitchOn:
        // From OperationEnabled this is disable operation: the axis is powered off and the drive
        // drops to SwitchedOn.
        if (state_ == Cia402State::ReadyToSwitchOn || state_ == Cia402State::OperationEnabled)
            switchOff(Cia402State::SwitchedOn);
        return;
    case DeviceCommand::EnableOperation:
        // From SwitchOnDisabled, 0x0F does nothing; the master must first send Shutdown, as the
        // state machine demands.
        if (state_ == Cia402State::ReadyToSwitchOn || state_ == Cia402State::SwitchedOn) enterOperation();
        return;
    }
}

void Cia402Drive::enterOperation()
{
    // If the axis refuses to power on, for example while in error, the state stays where it was.
    if (axis_.servoOn(true) != kKdxOk) return;
    state_ = Cia402State::OperationEnabled;
    forgetMotion();
}

void Cia402Drive::switchOff(Cia402State next)
{
    // servoOn(false) also halts any motion, so every switch-off stops the axis at once.
    if (axis_.switchedOn()) axis_.servoOn(false);
    state_ = next;
    forgetMotion();
}

void Cia402Drive::runMode(const Cia402Command& command)
{
    switch (mode_) {
    case Cia402Mode::kProfilePosition: return runProfilePosition(command);
    case Cia402Mode::kProfileVelocity: return runProfileVelocity(command);
    case Cia402Mode::kHoming: return runHoming(command);
    default: return;
    }
}

void Cia402Drive::runProfilePosition(const Cia402Command& command)
{
    // A rising halt stops the move with the profile deceleration and drops any waiting set-point.
    if (rising(Control::kHalt, command)) {
        buffered_.reset();
        axis_.stop(command.profileDeceleration);
    }
    // The master's handshake: taking the new set-point bit back clears the acknowledge, so that
    // the next rising edge can be acknowledged again.
    if (falling(Control::kNewSetPoint, command)) setPointTaken_ = false;
    if (!rising(Control::kNewSetPoint, command) || (command.controlword & Control::kHalt)) return;
    const SetPoint setPoint{signed32(command.targetPosition), (command.controlword & Control::kRelative) != 0,
                            command.profileVelocity, command.profileAcceleration, command.profileDeceleration};
    // With change immediately set, or the axis standing still, the set-point starts now; otherwise
    // it waits, replacing any older waiting one, and counts as acknowledged.
    if ((command.controlword & Control::kChangeImmediately) || !axis_.moving()) {
        buffered_.reset();
        // A refused start leaves the set-point unacknowledged, which the master sees in bit 12.
        setPointTaken_ = start(setPoint);
    } else {
        buffered_ = setPoint;
        setPointTaken_ = true;
    }
}

bool Cia402Drive::start(const SetPoint& setPoint)
{
    const int16_t result =
        setPoint.relative
            ? axis_.moveRelative(setPoint.velocity, setPoint.acceleration, setPoint.deceleration, setPoint.target)
            : axis_.moveAbsolute(setPoint.velocity, setPoint.acceleration, setPoint.deceleration, setPoint.target);
    return result == kKdxOk;
}

void Cia402Drive::runProfileVelocity(const Cia402Command& command)
{
    // Halt asks for velocity 0, which stops the axis with the profile deceleration; only a changed
    // velocity calls the axis.
    const int32_t wanted = (command.controlword & Control::kHalt) ? 0 : signed32(command.targetVelocity);
    if (sentVelocity_ == wanted) return;
    // A stop or a reversal still braking refuses the new velocity: it is sent again with the
    // next command.
    const int16_t result = wanted == 0
                               ? axis_.stop(command.profileDeceleration)
                               : axis_.moveVelocity(wanted, command.profileAcceleration, command.profileDeceleration);
    if (result == kKdxOk) sentVelocity_ = wanted;
}

void Cia402Drive::runHoming(const Cia402Command& command)
{
    // A running homing is cancelled by a rising halt or by the master taking the start bit back.
    if (homing_ == Homing::Running && (rising(Control::kHalt, command) || falling(Control::kNewSetPoint, command))) {
        axis_.stop(command.homingAcceleration);
        homing_ = Homing::Interrupted;
        return;
    }
    if (!rising(Control::kNewSetPoint, command) || (command.controlword & Control::kHalt)) return;
    // The count before the start lets follow() tell a finished homing from a stopped one.
    homingsBefore_ = axis_.completedHomings();
    // The method's low byte is read as signed, so -1 becomes 65535, which no homing method covers;
    // home then refuses it and the homing is marked failed.
    const auto method = static_cast<uint16_t>(static_cast<int8_t>(command.homingMethod));
    const int16_t result =
        axis_.home(method, command.homingSwitchSpeed, command.homingZeroSpeed, command.homingAcceleration,
                   command.homingAcceleration, signed32(command.homeOffset));
    if (result != kKdxOk)
        homing_ = Homing::Failed;
    else
        homing_ = axis_.state() == AxisState::Homing ? Homing::Running : Homing::Attained;
}

uint16_t Cia402Drive::modeBits() const
{
    const bool still = !axis_.moving();
    switch (mode_) {
    case Cia402Mode::kProfilePosition:
        // Target reached needs a still axis and nothing waiting; the acknowledge stays while a
        // set-point is taken or buffered.
        return (still && !buffered_ ? Status::kTargetReached : 0) |
               (setPointTaken_ || buffered_ ? Status::kSetPointAcknowledge : 0);
    case Cia402Mode::kProfileVelocity: {
        // Uses the last command's target, zero under halt; example: target 500 and actual 500
        // gives target reached, actual 0 gives speed zero.
        const int32_t wanted = (last_.controlword & Control::kHalt) ? 0 : signed32(last_.targetVelocity);
        const int32_t velocity = axis_.actualVelocity();
        return (velocity == wanted ? Status::kTargetReached : 0) | (velocity == 0 ? Status::kSpeedZero : 0);
    }
    case Cia402Mode::kHoming:
        switch (homing_) {
        case Homing::Running: return 0;
        case Homing::Attained: return Status::kTargetReached | Status::kHomingAttained;
        // A failed homing still reports target reached once the axis is still, beside the error
        // bit.
        case Homing::Failed: return Status::kHomingError | (still ? Status::kTargetReached : 0);
        case Homing::Idle:
        case Homing::Interrupted: return still ? Status::kTargetReached : 0;
        }
        return 0;
    default: return 0;
    }
}

// Edges compare against last_, which only command() updates, so status() calls never use up an
// edge.
bool Cia402Drive::rising(uint16_t bit, const Cia402Command& command) const
{
    return (command.controlword & bit) && !(last_.controlword & bit);
}

bool Cia402Drive::falling(uint16_t bit, const Cia402Command& command) const
{
    return !(command.controlword & bit) && (last_.controlword & bit);
}

bool Cia402Drive::enabled() const
{
    return state_ == Cia402State::OperationEnabled || state_ == Cia402State::QuickStopActive;
}
