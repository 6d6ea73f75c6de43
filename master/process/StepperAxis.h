// One axis of a stepper module through its own objects: 0x7010 switches the motor on and
// resets its error, 0x7020 starts a job by the rising edge of Execute with its start type,
// 0x7000 sets the position counter; 0x6010 and 0x6020 tell how the axis stands.
#pragma once

#include "DriveControl.h"

#include <cstdint>

class StepperAxis : public DriveControl {
public:
    // The axis's objects lie objectOffset from the first axis's (0x7010 …).
    explicit StepperAxis(uint16_t objectOffset) : offset_(objectOffset) {}

    void exchange(SlaveProcessData& data, bool inputsValid) override;
    AxisFeedback feedback() const override { return feedback_; }
    std::vector<SdoParameter> parameters(const AxisCommand& command) const override;
    void switchOn(bool on) override;
    void start(const AxisCommand& command) override;
    bool idle() const override { return phase_ == Phase::Idle; }
    void resetFault() override { resetting_ = true; }
    void resetCounter() override { settingCounter_ = true; }

    // The 16-bit acceleration of 0x7020 in units of 100 steps/s².
    static uint16_t accelerationUnits(uint32_t stepsPerSquareSecond);

private:
    // A job waits for the motor to be ready with Execute down, goes out with Execute up, and
    // runs until the axis stands (a jog until it is replaced or refused).
    enum class Phase { Idle, Waiting, Executing, Running };

    uint16_t at(uint16_t index) const { return static_cast<uint16_t>(index + offset_); }
    void readInputs(const SlaveProcessData& data);
    void advance(bool inputsValid);

    uint16_t offset_;
    bool switchedOn_ = false;
    bool resetting_ = false;
    bool settingCounter_ = false;
    int pulseCycles_ = 0;
    Phase phase_ = Phase::Idle;
    int cycles_ = 0;
    bool sawBusy_ = false;
    bool endless_ = false;
    uint16_t startType_ = 0;
    int32_t target_ = 0;
    int32_t velocity_ = 0;
    uint16_t acceleration_ = 0;
    uint16_t deceleration_ = 0;
    bool executeSent_ = false;

    bool ready_ = false;
    bool busy_ = false;
    bool rejected_ = false;
    bool counterSet_ = false;
    AxisFeedback feedback_;
};
