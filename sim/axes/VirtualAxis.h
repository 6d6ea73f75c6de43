// One axis of a motion module, in steps and milliseconds: the PLCopen single-axis state
// machine, a trapezoidal profile generator run once per drive cycle, limit and home
// switches, and homing. The axis reads no clock: its owner advances it to the time of each
// call, so that it moves lazily and only as far as anyone can see.
#pragma once

#include "AxisSettings.h"
#include "HomingMethods.h"
#include "KdxApi.h"

#include <cstdint>

enum class AxisState : int8_t {
    Disabled = MC_AS_DISABLED,
    StandStill = MC_AS_STANDSTILL,
    ErrorStop = MC_AS_ERRORSTOP,
    Stopping = MC_AS_STOPPING,
    Homing = MC_AS_HOMING,
    DiscreteMotion = MC_AS_DISCRETEMOTION,
    ContinuousMotion = MC_AS_CONTINUOUSMOTION,
};

// Masks of the axis's 16-bit input word.
namespace AxisInput {
constexpr uint16_t kNegativeLimit = 1u << AxisInputBit::kNegativeLimit;
constexpr uint16_t kPositiveLimit = 1u << AxisInputBit::kPositiveLimit;
constexpr uint16_t kHomeSwitch = 1u << AxisInputBit::kHomeSwitch;
constexpr uint16_t kError = 1u << AxisInputBit::kError;
constexpr uint16_t kReady = 1u << AxisInputBit::kReady;
constexpr uint16_t kBusy = 1u << AxisInputBit::kBusy;
} // namespace AxisInput

class VirtualAxis {
public:
    static constexpr int64_t kCycleMs = 1;
    // Beyond these a command is refused: the axis would race off or never get going.
    static constexpr uint32_t kMaxVelocity = 10000000;       // steps/s
    static constexpr uint32_t kMaxAcceleration = 1000000000; // steps/s², also deceleration
    // The deceleration of a stop before any command gave one.
    static constexpr uint32_t kDefaultDeceleration = 512000;

    // Switched off at position 0; the model decides which homing methods the drive offers.
    VirtualAxis(const AxisSettings& settings, uint32_t productCode);

    // Runs the drive cycles up to nowMs.
    void advanceTo(int64_t nowMs);
    // Lets the time up to nowMs pass without cycles, as when no process data flows.
    void idleUntil(int64_t nowMs);
    // The process data stopped: the drive halts where it is and switches its power off.
    void loseProcessData();

    int32_t actualPosition() const;
    int32_t actualVelocity() const;
    AxisState state() const { return state_; }
    uint16_t inputs() const;
    // Whether the drive's power is on: from switching on until switching off or losing the
    // process data; an ErrorStop keeps it as it was.
    bool switchedOn() const { return powered_; }
    // Whether the drive runs a command: moving, homing or stopping.
    bool moving() const;
    // 1 while the last drive cycle sped the axis up, -1 while it slowed down, else 0.
    int speedTrend() const { return speedTrend_; }
    // Homing runs that found their home, since power-up.
    uint32_t completedHomings() const { return completedHomings_; }

    // Each command acts at the time of the last advance and returns a device-library result.
    int16_t servoOn(bool on);
    int16_t moveAbsolute(uint32_t velocity, uint32_t acceleration, uint32_t deceleration, int32_t position);
    int16_t moveRelative(uint32_t velocity, uint32_t acceleration, uint32_t deceleration, int32_t distance);
    int16_t moveVelocity(int32_t velocity, uint32_t acceleration, uint32_t deceleration);
    int16_t stop();
    // A stop that brakes at this deceleration (the last command's when it is out of range).
    int16_t stop(uint32_t deceleration);
    int16_t resetError();
    int16_t resetCounter(bool encoder, bool position);
    // The position counter reads value where the axis stands; refused as a counter reset is.
    int16_t setCounter(int32_t value);
    // Homing; the home position then reads offset on the position counter.
    int16_t home(uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed, uint32_t acceleration,
                 uint32_t deceleration, int32_t offset = 0);

private:
    // What the profile generator follows.
    enum class Goal { None, Position, Velocity };
    enum class HomingPhase { SearchSwitch, LeaveSwitch, SearchIndex };

    struct Profile {
        double velocity = 0; // the most a position goal may reach, steps/s
        double acceleration = 0;
        double deceleration = 0;
    };

    // The result of a command that would start motion, by state; 0 when it may.
    int16_t refusalToMove() const;
    // The same for setting the position counter.
    int16_t refusalToSetCounter() const;
    // target: a machine position or a velocity; speed: the most that the move may reach.
    int16_t startMotion(AxisState state, Goal goal, double target, int64_t speed, uint32_t acceleration,
                        uint32_t deceleration);
    void followVelocity(double velocity);

    void cycle();
    bool landsThisCycle() const;
    double nextVelocity() const;
    // One cycle's change from velocity toward wanted: acceleration when speeding up,
    // deceleration when slowing down.
    double approach(double velocity, double wanted) const;
    bool runsIntoLimit(double moved) const;
    void followHoming(double before);
    void finishHoming();
    void halt(AxisState state);

    bool switchOn(HomingSwitch which) const;

    AxisSettings settings_;
    uint32_t productCode_;
    AxisState state_ = AxisState::Disabled;
    bool powered_ = false;
    int64_t lastMs_ = 0;

    double position_ = 0; // on the machine, in steps from where the axis stood at power-up
    double velocity_ = 0;
    double counterZero_ = 0; // the machine position at which the position counter reads 0

    Goal goal_ = Goal::None;
    double target_ = 0; // machine position, or velocity
    Profile profile_;
    double lastDeceleration_ = kDefaultDeceleration;

    HomingPlan homing_{HomingSwitch::None, false};
    HomingPhase phase_ = HomingPhase::SearchSwitch;
    double zeroSpeed_ = 0;
    double homeOffset_ = 0;
    uint32_t completedHomings_ = 0;
    int speedTrend_ = 0;
};
