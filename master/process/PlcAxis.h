// The PLCopen single axis that the motion panel drives (states Disabled to ContinuousMotion of
// KdxApi.h) on top of one drive: which commands each state takes and with which result, and
// how the drive's feedback moves the state on.
#pragma once

#include "DriveControl.h"
#include "KdxApi.h"
#include "ModuleKinds.h"

#include <cstdint>
#include <memory>

class PlcAxis {
public:
    PlcAxis(ModuleKind kind, std::unique_ptr<DriveControl> drive);

    // After every exchange.
    void onCycle(SlaveProcessData& data, bool inputsValid);

    AxisStateCode state() const { return state_; }
    int32_t position() const { return drive_->feedback().position; }
    int32_t velocity() const { return drive_->feedback().velocity; }
    // The input word of KDX_MC_GetAxisDI (AxisInputBit).
    uint16_t inputs() const;

    int16_t switchOn(bool on);
    // 0 when the command would start now, else its refusal; nothing changes.
    int16_t refusal(const AxisCommand& command) const;
    // What the command reads from the dictionary, to be written before start.
    std::vector<SdoParameter> parameters(const AxisCommand& command) const { return drive_->parameters(command); }
    // Checks again and starts it.
    int16_t start(const AxisCommand& command);
    int16_t stop();
    int16_t resetError();
    // The position counter becomes 0 when apply is set; the state's refusal either way.
    int16_t resetCounter(bool apply);

private:
    ModuleKind kind_;
    std::unique_ptr<DriveControl> drive_;
    AxisStateCode state_ = MC_AS_DISABLED;
    bool switchedOn_ = false;
    bool firstInputs_ = true;
    // After a reset the drive still shows its fault for a few cycles.
    int resetCycles_ = 0;
};
