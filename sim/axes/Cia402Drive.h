// The CiA 402 drive profile of one axis of QX-3145 and QX-3148, as the drive's firmware runs
// it on its process objects: the controlword state machine, the modes profile position,
// profile velocity and homing, and the statusword, all on the axis's own kinematics. The
// drive follows what the axis does, so an axis switched on or moved by other means shows
// in the statusword too.
#pragma once

#include "VirtualAxis.h"

#include <cstdint>
#include <optional>

enum class Cia402State { SwitchOnDisabled, ReadyToSwitchOn, SwitchedOn, OperationEnabled, QuickStopActive, Fault };

namespace Cia402Mode {
constexpr int8_t kNone = 0;
constexpr int8_t kProfilePosition = 1;
constexpr int8_t kProfileVelocity = 3;
constexpr int8_t kHoming = 6;
} // namespace Cia402Mode

// Error code 0x603F while the drive is in Fault: it ran onto a limit switch.
constexpr uint16_t kCia402LimitSwitchError = 0x8612;

// What the master asks of the axis: its command objects, each as the 32-bit pattern of its
// bytes (the drive reads signed objects from their own width).
struct Cia402Command {
    uint32_t controlword = 0;           // 0x6040
    uint32_t mode = 0;                  // 0x6060
    uint32_t targetPosition = 0;        // 0x607A
    uint32_t targetVelocity = 0;        // 0x60FF
    uint32_t profileVelocity = 0;       // 0x6081
    uint32_t profileAcceleration = 0;   // 0x6083
    uint32_t profileDeceleration = 0;   // 0x6084
    uint32_t quickStopDeceleration = 0; // 0x6085
    uint32_t homingMethod = 0;          // 0x6098
    uint32_t homingSwitchSpeed = 0;     // 0x6099:01
    uint32_t homingZeroSpeed = 0;       // 0x6099:02
    uint32_t homingAcceleration = 0;    // 0x609A, also the homing deceleration
    uint32_t homeOffset = 0;            // 0x607C
};

// What the drive reports in its status objects.
struct Cia402Status {
    uint32_t statusword = 0;    // 0x6041
    uint32_t modeDisplay = 0;   // 0x6061
    uint32_t position = 0;      // 0x6064
    uint32_t velocity = 0;      // 0x606C
    uint32_t digitalInputs = 0; // 0x60FD
    uint32_t errorCode = 0;     // 0x603F
};

class Cia402Drive {
public:
    explicit Cia402Drive(VirtualAxis& axis) : axis_(axis) {}

    // New values in the command objects. The drive acts on them while its module is
    // OPERATIONAL; otherwise it only takes note, so that an edge made meanwhile is not acted
    // on later.
    void command(const Cia402Command& command, bool operational);
    // The status now, with the command objects as they stand; first takes in what the axis
    // did since the last look.
    Cia402Status status(const Cia402Command& command);

    Cia402State state() const { return state_; }

private:
    enum class Homing { Idle, Running, Attained, Failed, Interrupted };

    struct SetPoint {
        int32_t target;
        bool relative;
        uint32_t velocity, acceleration, deceleration;
    };

    // The mode of operation follows its object whenever it holds a mode the drive has.
    void takeMode(const Cia402Command& command);
    void forgetMotion();
    void follow();
    void changeState(const Cia402Command& command);
    void enterOperation();
    void switchOff(Cia402State next);
    void runMode(const Cia402Command& command);
    void runProfilePosition(const Cia402Command& command);
    void runProfileVelocity(const Cia402Command& command);
    void runHoming(const Cia402Command& command);
    bool start(const SetPoint& setPoint);
    bool rising(uint16_t bit, const Cia402Command& command) const;
    bool falling(uint16_t bit, const Cia402Command& command) const;
    bool enabled() const;
    uint16_t modeBits() const;

    VirtualAxis& axis_;
    Cia402State state_ = Cia402State::SwitchOnDisabled;
    Cia402Command last_;
    int8_t mode_ = Cia402Mode::kNone;
    uint16_t errorCode_ = 0;
    // Profile position: the latest set-point was taken; one waits for the move in progress.
    bool setPointTaken_ = false;
    std::optional<SetPoint> buffered_;
    // Profile velocity: the velocity the axis was last sent toward.
    std::optional<int32_t> sentVelocity_;
    Homing homing_ = Homing::Idle;
    uint32_t homingsBefore_ = 0;
};
