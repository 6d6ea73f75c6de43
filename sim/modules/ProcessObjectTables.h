// Where the firmware of each model family finds its command objects and puts its status:
// the objects of its first axis or channel, which the others repeat at a stride.
#pragma once

#include "Cia402Drive.h"
#include "EncoderControl.h"
#include "ObjectFields.h"
#include "StepperDrive.h"

#include <cstdint>
#include <vector>

template <class Command, class Status>
struct UnitTables {
    uint16_t stride;                      // between one axis's or channel's objects and the next's
    std::vector<uint16_t> commandObjects; // a download to one of these is a command
    FieldTable<Command> command;          // what a command reads, parameters included
    FieldTable<Status> status;
};

// QX-3145 and QX-3148.
extern const UnitTables<Cia402Command, Cia402Status> kCia402Objects;
// QX-3110 and QX-3140.
extern const UnitTables<StepperCommand, StepperStatus> kStepperObjects;
// QX-3300, and QX-3257 with its external latches and position compare.
extern const UnitTables<EncoderCommand, EncoderStatus> kCounterObjects;
extern const UnitTables<EncoderCommand, EncoderStatus> kCompareEncoderObjects;
