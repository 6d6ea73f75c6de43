/*
 * Simulates one axis in fixed drive cycles of kCycleMs. Commands only set a goal, a profile and a
 * state; advanceTo runs cycle() while a goal remains. Each cycle steps the velocity within the
 * acceleration or deceleration, lands position moves exactly on target, stops with ErrorStop on
 * moving further onto a limit switch, and steps homing through its phases. Position is kept as a
 * double in steps from power-up; the reported counters are offset by counterZero_ and wrap to 32
 * bits.
 */
#include "VirtualAxis.h"

#include "KdxResult.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kCycleSeconds = VirtualAxis::kCycleMs / 1000.0;

double sign(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

bool validSpeed(int64_t speed) { return speed >= 1 && speed <= VirtualAxis::kMaxVelocity; }
bool validRate(uint32_t rate) { return rate >= 1 && rate <= VirtualAxis::kMaxAcceleration; }

// The fastest a position move may go with distance left: braking by deceleration in whole
// drive cycles from there, after this cycle's own step, ends on the target and no further.
double brakingSpeed(double distance, double deceleration)
{
    const double slack = 1.5 * deceleration * kCycleSeconds;
    // Solves v·T + v²/(2d) + extra slack = distance for v. At distance 0 the result is 0, so the
    // move stops on the target.
    return -slack + std::sqrt(slack * slack + 2 * deceleration * distance);
}

// The low 32 bits of the rounded value, as the drive's counters wrap.
int32_t counterValue(double value)
{
    // Example: 2147483648.0 wraps to -2147483648, and 4294967296.4 to 0.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(value))));
}

// Where the switch that a homing method looks for lies from any position on the machine.
double searchDirection(HomingSwitch target) { return target == HomingSwitch::PositiveLimit ? 1 : -1; }

} // namespace

VirtualAxis::VirtualAxis(const AxisSettings& settings, uint32_t productCode)
    : settings_(settings), productCode_(productCode)
{
}

void VirtualAxis::advanceTo(int64_t nowMs)
{
    // Cycles run in whole steps, so lastMs_ may end up to one cycle ahead of nowMs; the next call
    // continues from there.
    while (lastMs_ < nowMs && goal_ != Goal::None) {
        cycle();
        lastMs_ += kCycleMs;
    }
    idleUntil(nowMs);
}

void VirtualAxis::idleUntil(int64_t nowMs) { lastMs_ = std::max(lastMs_, nowMs); }

void VirtualAxis::loseProcessData()
{
    powered_ = false;
    // An error stop survives losing power, so only a reset clears it.
    halt(state_ == AxisState::ErrorStop ? AxisState::ErrorStop : AxisState::Disabled);
}

// Example: internal position 1500 with counterZero_ 1400 reads 100.
int32_t VirtualAxis::actualPosition() const { return counterValue(position_ - counterZero_); }

int32_t VirtualAxis::actualVelocity() const { return counterValue(velocity_); }

uint16_t VirtualAxis::inputs() const
{
    uint16_t word = 0;
    if (switchOn(HomingSwitch::NegativeLimit)) word |= AxisInput::kNegativeLimit;
    if (switchOn(HomingSwitch::PositiveLimit)) word |= AxisInput::kPositiveLimit;
    if (switchOn(HomingSwitch::HomeSwitch)) word |= AxisInput::kHomeSwitch;
    if (state_ == AxisState::ErrorStop) word |= AxisInput::kError;
    else if (powered_) word |= AxisInput::kReady;
    if (moving()) word |= AxisInput::kBusy;
    return word;
}

int16_t VirtualAxis::servoOn(bool on)
{
    if (!on) {
        loseProcessData();
        return kKdxOk;
    }
    if (state_ == AxisState::ErrorStop) return kKdxAxisError;
    powered_ = true;
    // Powering on from a standing or moving state leaves that state unchanged.
    if (state_ == AxisState::Disabled) state_ = AxisState::StandStill;
    return kKdxOk;
}

int16_t VirtualAxis::moveAbsolute(uint32_t velocity, uint32_t acceleration, uint32_t deceleration, int32_t position)
{
    // The absolute target is a counter value, turned into an internal position by adding
    // counterZero_; a relative move counts from the internal position, so the counter offset plays
    // no part.
    return startMotion(AxisState::DiscreteMotion, Goal::Position, counterZero_ + position, velocity, acceleration,
                       deceleration);
}

int16_t VirtualAxis::moveRelative(uint32_t velocity, uint32_t acceleration, uint32_t deceleration, int32_t distance)
{
    return startMotion(AxisState::DiscreteMotion, Goal::Position, position_ + distance, velocity, acceleration,
                       deceleration);
}

int16_t VirtualAxis::moveVelocity(int32_t velocity, uint32_t acceleration, uint32_t deceleration)
{
    // The sign is the direction and the size the speed, so velocity 0 fails validSpeed and is
    // refused.
    return startMotion(AxisState::ContinuousMotion, Goal::Velocity, velocity, std::llabs(velocity), acceleration,
                       deceleration);
}

int16_t VirtualAxis::stop() { return stop(static_cast<uint32_t>(lastDeceleration_)); }

int16_t VirtualAxis::stop(uint32_t deceleration)
{
    if (state_ == AxisState::ErrorStop) return kKdxAxisError;
    if (!moving()) return kKdxOk;
    // An invalid deceleration falls back to the last one used. Stopping follows velocity 0, and
    // cycle() halts into StandStill when it gets there.
    profile_ = {0, 0, validRate(deceleration) ? double(deceleration) : lastDeceleration_};
    state_ = AxisState::Stopping;
    followVelocity(0);
    return kKdxOk;
}

int16_t VirtualAxis::resetError()
{
    // Without an error this does nothing and still reports success.
    if (state_ == AxisState::ErrorStop) state_ = powered_ ? AxisState::StandStill : AxisState::Disabled;
    return kKdxOk;
}

int16_t VirtualAxis::resetCounter(bool encoder, bool position)
{
    if (!encoder && !position) return refusalToSetCounter();
    return setCounter(0);
}

int16_t VirtualAxis::setCounter(int32_t value)
{
    if (const int16_t refused = refusalToSetCounter()) return refused;
    // Example: internal position 1500 set to 100 gives counterZero_ 1400; the switches stay where
    // they are, since they compare the internal position.
    counterZero_ = position_ - value;
    return kKdxOk;
}

int16_t VirtualAxis::refusalToSetCounter() const
{
    if (state_ == AxisState::ErrorStop) return kKdxAxisError;
    return moving() ? kKdxInvalidAxisState : kKdxOk;
}

int16_t VirtualAxis::home(uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed, uint32_t acceleration,
                          uint32_t deceleration, int32_t offset)
{
    if (const int16_t refused = refusalToMove()) return refused;
    // A position or velocity move in progress refuses homing as busy.
    if (moving()) return kKdxAxisBusy;
    const std::optional<HomingPlan> plan = homingPlan(productCode_, method);
    if (!plan) return kKdxHomeMethodNotSupported;
    homeOffset_ = offset;
    // Homing on the current position finishes without checking speeds or rates.
    if (plan->target == HomingSwitch::None) {
        finishHoming();
        return kKdxOk;
    }
    if (!validSpeed(switchSpeed) || !validSpeed(zeroSpeed) || !validRate(acceleration) || !validRate(deceleration))
        return kKdxInvalidParameter;
    homing_ = *plan;
    zeroSpeed_ = zeroSpeed;
    lastDeceleration_ = deceleration;
    profile_ = {0, double(acceleration), double(deceleration)};
    state_ = AxisState::Homing;
    const double toSwitch = searchDirection(plan->target);
    // Already on the switch, homing skips the search and starts by leaving it at zero speed, away
    // from the switch's side.
    phase_ = switchOn(plan->target) ? HomingPhase::LeaveSwitch : HomingPhase::SearchSwitch;
    followVelocity(phase_ == HomingPhase::SearchSwitch ? toSwitch * switchSpeed : -toSwitch * zeroSpeed);
    return kKdxOk;
}

int16_t VirtualAxis::refusalToMove() const
{
    switch (state_) {
    case AxisState::ErrorStop: return kKdxAxisError;
    case AxisState::Disabled: return kKdxAxisNotReady;
    case AxisState::Homing:
    case AxisState::Stopping: return kKdxAxisBusy;
    default: return kKdxOk;
    }
}

int16_t VirtualAxis::startMotion(AxisState state, Goal goal, double target, int64_t speed, uint32_t acceleration,
                                 uint32_t deceleration)
{
    if (const int16_t refused = refusalToMove()) return refused;
    if (!validSpeed(speed) || !validRate(acceleration) || !validRate(deceleration)) return kKdxInvalidParameter;
    // lastDeceleration_ is kept for a later stop() without a rate.
    profile_ = {double(speed), double(acceleration), double(deceleration)};
    lastDeceleration_ = deceleration;
    state_ = state;
    goal_ = goal;
    target_ = target;
    return kKdxOk;
}

void VirtualAxis::followVelocity(double velocity)
{
    goal_ = Goal::Velocity;
    target_ = velocity;
}

void VirtualAxis::cycle()
{
    const double before = position_;
    const double speedBefore = std::abs(velocity_);
    // Landing is checked before stepping, so a move that reaches its target snaps onto it exactly
    // with velocity 0.
    const bool landing = goal_ == Goal::Position && landsThisCycle();
    if (landing) {
        position_ = target_;
        velocity_ = 0;
    } else {
        velocity_ = nextVelocity();
        position_ += velocity_ * kCycleSeconds;
    }
    speedTrend_ = static_cast<int>(sign(std::abs(velocity_) - speedBefore));
    // The limit check comes before homing, so an error stop ends a homing too.
    if (runsIntoLimit(position_ - before)) return halt(AxisState::ErrorStop);
    if (state_ == AxisState::Homing) return followHoming(before);
    // A continuous move never halts by itself; only a reached velocity of 0 ends one.
    const bool stopped = goal_ == Goal::Velocity && target_ == 0 && velocity_ == 0;
    if (landing || stopped) halt(AxisState::StandStill);
}

bool VirtualAxis::landsThisCycle() const
{
    // Within one cycle of braking: the last step is no larger than braking allows.
    const double braking = profile_.deceleration * kCycleSeconds;
    // braking is the velocity lost in one cycle; the target must be within one such cycle's travel
    // and the speed within one cycle's braking.
    return std::abs(target_ - position_) <= braking * kCycleSeconds && std::abs(velocity_) <= braking;
}

double VirtualAxis::nextVelocity() const
{
    double wanted = target_;
    if (goal_ == Goal::Position) {
        const double left = target_ - position_;
        // Example: profile velocity 1000 with a braking speed of 400 aims at 400, signed toward
        // the target.
        wanted = sign(left) * std::min(profile_.velocity, brakingSpeed(std::abs(left), profile_.deceleration));
    }
    return approach(velocity_, wanted);
}

double VirtualAxis::approach(double velocity, double wanted) const
{
    if (velocity == wanted) return wanted;
    // Example with step 30: from 0 toward 50 gives 30, from 100 toward 40 gives 70, and from 100
    // toward -50 brakes to 70 first.
    const bool speedingUp =
        velocity == 0 || (sign(wanted) == sign(velocity) && std::abs(wanted) > std::abs(velocity));
    const double step = (speedingUp ? profile_.acceleration : profile_.deceleration) * kCycleSeconds;
    // A reversal brakes to a standstill first and speeds up from there.
    if (!speedingUp && sign(wanted) != sign(velocity))
        return sign(velocity) * std::max(0.0, std::abs(velocity) - step);
    return velocity + std::clamp(wanted - velocity, -step, step);
}

bool VirtualAxis::runsIntoLimit(double moved) const
{
    const auto homingOnto = [this](HomingSwitch limit) {
        return state_ == AxisState::Homing && homing_.target == limit;
    };
    // Moving back off a switch is allowed; example: on the negative limit, a positive step raises
    // no error.
    if (moved < 0 && switchOn(HomingSwitch::NegativeLimit)) return !homingOnto(HomingSwitch::NegativeLimit);
    if (moved > 0 && switchOn(HomingSwitch::PositiveLimit)) return !homingOnto(HomingSwitch::PositiveLimit);
    return false;
}

void VirtualAxis::followHoming(double before)
{
    switch (phase_) {
    case HomingPhase::SearchSwitch:
        // Once the switch is reached, the axis brakes past its edge and turns back over it at zero
        // speed.
        if (switchOn(homing_.target)) {
            // Braking past the edge, then back over it at the slower zero speed.
            phase_ = HomingPhase::LeaveSwitch;
            followVelocity(-searchDirection(homing_.target) * zeroSpeed_);
        }
        return;
    case HomingPhase::LeaveSwitch:
        if (switchOn(homing_.target)) return;
        if (homing_.indexPulse) phase_ = HomingPhase::SearchIndex;
        else finishHoming();
        return;
    case HomingPhase::SearchIndex: {
        const double revolution = settings_.stepsPerRevolution;
        // An index pulse lies at each multiple of stepsPerRevolution. Example with 51200: moving
        // from 51150 to 51210 changes floor 0 to floor 1 and homing finishes.
        if (std::floor(before / revolution) != std::floor(position_ / revolution)) finishHoming();
        return;
    }
    }
}

void VirtualAxis::finishHoming()
{
    // The counter reads homeOffset_ at the homed position.
    counterZero_ = position_ - homeOffset_;
    ++completedHomings_;
    halt(AxisState::StandStill);
}

void VirtualAxis::halt(AxisState state)
{
    velocity_ = 0;
    speedTrend_ = 0;
    goal_ = Goal::None;
    state_ = state;
}

bool VirtualAxis::switchOn(HomingSwitch which) const
{
    switch (which) {
    // Switches compare the internal position, so homing and counter settings never move them.
    case HomingSwitch::NegativeLimit: return position_ <= settings_.negativeLimit;
    case HomingSwitch::PositiveLimit: return position_ >= settings_.positiveLimit;
    case HomingSwitch::HomeSwitch: return position_ <= settings_.homeSwitch;
    case HomingSwitch::None: return false;
    }
    return false;
}

bool VirtualAxis::moving() const
{
    return state_ == AxisState::Stopping || state_ == AxisState::Homing || state_ == AxisState::DiscreteMotion ||
           state_ == AxisState::ContinuousMotion;
}
