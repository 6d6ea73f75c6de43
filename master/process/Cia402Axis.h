// One axis of a CiA 402 drive module through its process data: the controlword walks the
// drive to Operation enabled and back, jobs run in profile position (set-point handshake,
// change immediately, relative), profile velocity and homing mode, a stop is the halt bit, a
// fault is reset by a rising bit 7. The drive has no command to set its position counter, so
// the counter's zero is kept here.
#pragma once

#include "DriveControl.h"

#include <cstdint>

class Cia402Axis : public DriveControl {
public:
    // The axis's objects lie objectOffset from the first axis's (0x6040 …).
    explicit Cia402Axis(uint16_t objectOffset) : offset_(objectOffset) {}

    void exchange(SlaveProcessData& data, bool inputsValid) override;
    AxisFeedback feedback() const override;
    std::vector<SdoParameter> parameters(const AxisCommand& command) const override;
    void switchOn(bool on) override;
    void start(const AxisCommand& command) override;
    bool idle() const override { return job_ == Job::None; }
    void resetFault() override;
    void resetCounter() override { zero_ = position_; }

private:
    enum class Job { None, Position, Velocity, Homing, Halt };
    // Where a job stands: its mode asked for, its start bit up, then running until it ends.
    enum class Phase { Mode, Raise, Running };

    uint16_t at(uint16_t index) const { return static_cast<uint16_t>(index + offset_); }
    void readInputs(const SlaveProcessData& data);
    uint16_t stateMachineWord() const;
    // The bits of the job in progress on top of Operation enabled; moves the job on.
    uint16_t jobWord(bool inputsValid);
    void finish(bool holdHalt);
    bool operationEnabled() const { return (status_ & 0x006F) == 0x0027; }
    bool faulted() const { return (status_ & 0x0008) != 0; }

    uint16_t offset_;
    bool switchedOn_ = false;
    bool resetting_ = false;
    int8_t mode_ = 1;
    Job job_ = Job::None;
    Phase phase_ = Phase::Mode;
    int cycles_ = 0; // valid exchanges in the current phase
    bool haltHeld_ = false;
    uint16_t lastWord_ = 0; // the controlword of the last exchange
    int32_t target_ = 0;
    bool relative_ = false;
    int32_t velocity_ = 0;
    uint32_t zero_ = 0;

    uint16_t status_ = 0;
    int8_t modeShown_ = 0;
    uint32_t position_ = 0;
    int32_t actualVelocity_ = 0;
    uint32_t digitalInputs_ = 0;
};
