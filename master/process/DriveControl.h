// One axis's drive as the master reaches it through the module's process data: it is switched
// on or off, given one job at a time (a move, a velocity, homing or a stop), and tells in every
// cycle where it stands. The PLCopen axis on top (PlcAxis) decides which job it may take.
#pragma once

#include "AxisCommand.h"
#include "SlaveProcessData.h"

#include <cstdint>
#include <vector>

// A parameter the job reads from the module's dictionary, written by SDO before the job
// starts.
struct SdoParameter {
    uint16_t index;
    uint8_t subindex;
    uint8_t size;
    uint32_t value;
};

struct AxisFeedback {
    int32_t position = 0; // from the position counter's zero
    int32_t velocity = 0;
    bool negativeLimit = false;
    bool positiveLimit = false;
    bool homeSwitch = false;
    bool fault = false; // the drive stopped on an error and waits for a reset
};

class DriveControl {
public:
    virtual ~DriveControl() = default;

    // Reads the axis's inputs (when valid) and writes its outputs for the next exchange.
    virtual void exchange(SlaveProcessData& data, bool inputsValid) = 0;
    virtual AxisFeedback feedback() const = 0;

    virtual std::vector<SdoParameter> parameters(const AxisCommand& command) const = 0;
    virtual void switchOn(bool on) = 0;
    // The job replaces the one in progress; it goes out once the drive is switched on.
    virtual void start(const AxisCommand& command) = 0;
    // True once the last job has ended: a move or homing on its target, a stop standing, a
    // job the drive refused. A velocity job never ends by itself.
    virtual bool idle() const = 0;
    virtual void resetFault() = 0;
    virtual void resetCounter() = 0;
};
