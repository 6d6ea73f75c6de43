/*
 * Gives, for each model family, the dictionary index and subindex behind every field of a unit's
 * command and status, as member-pointer tables that readFields and writeFields walk. Each table
 * lists the first unit's objects, and the stride is added once per further axis or channel. The
 * second CiA 402 axis therefore reads its controlword at 0x6840, and the second stepper axis
 * reports at 0x6110 and 0x6120. Only downloads to the listed command objects count as commands,
 * but every field of the command table, parameters such as accelerations included, is read with
 * each command.
 */
#include "ProcessObjectTables.h"

// Each CiA 402 axis has the profile's objects at 0x800 from the one before; the receive PDO
// carries controlword, mode, target position and target velocity.
const UnitTables<Cia402Command, Cia402Status> kCia402Objects = {
    0x800,
    {0x6040, 0x6060, 0x607A, 0x60FF},
    {
        {&Cia402Command::controlword, 0x6040, 0},
        {&Cia402Command::mode, 0x6060, 0},
        {&Cia402Command::targetPosition, 0x607A, 0},
        {&Cia402Command::targetVelocity, 0x60FF, 0},
        {&Cia402Command::profileVelocity, 0x6081, 0},
        {&Cia402Command::profileAcceleration, 0x6083, 0},
        {&Cia402Command::profileDeceleration, 0x6084, 0},
        {&Cia402Command::quickStopDeceleration, 0x6085, 0},
        {&Cia402Command::homingMethod, 0x6098, 0},
        {&Cia402Command::homingSwitchSpeed, 0x6099, 1},
        {&Cia402Command::homingZeroSpeed, 0x6099, 2},
        {&Cia402Command::homingAcceleration, 0x609A, 0},
        {&Cia402Command::homeOffset, 0x607C, 0},
    },
    {
        {&Cia402Status::statusword, 0x6041, 0},
        {&Cia402Status::modeDisplay, 0x6061, 0},
        {&Cia402Status::position, 0x6064, 0},
        {&Cia402Status::velocity, 0x606C, 0},
        {&Cia402Status::digitalInputs, 0x60FD, 0},
        {&Cia402Status::errorCode, 0x603F, 0},
    },
};

// Each stepper axis has its objects at 0x100 from the one before (QX-3140's Y at 0x6100).
const UnitTables<StepperCommand, StepperStatus> kStepperObjects = {
    0x100,
    {0x7000, 0x7010, 0x7020},
    {
        {&StepperCommand::enable, 0x7010, 0x01},
        {&StepperCommand::reset, 0x7010, 0x02},
        {&StepperCommand::reduceTorque, 0x7010, 0x03},
        {&StepperCommand::execute, 0x7020, 0x01},
        {&StepperCommand::emergencyStop, 0x7020, 0x02},
        {&StepperCommand::targetPosition, 0x7020, 0x11},
        {&StepperCommand::velocity, 0x7020, 0x21},
        {&StepperCommand::startType, 0x7020, 0x22},
        {&StepperCommand::acceleration, 0x7020, 0x23},
        {&StepperCommand::deceleration, 0x7020, 0x24},
        {&StepperCommand::setEncoder, 0x7000, 0x02},
        {&StepperCommand::setPositionCounter, 0x7000, 0x03},
        {&StepperCommand::encoderValue, 0x7000, 0x11},
        {&StepperCommand::positionCounterValue, 0x7000, 0x12},
        {&StepperCommand::emergencyDeceleration, 0x8020, 0x04},
        {&StepperCommand::homingMethod, 0x8021, 0x01},
        {&StepperCommand::homingSwitchSpeed, 0x8021, 0x02},
        {&StepperCommand::homingZeroSpeed, 0x8021, 0x03},
        {&StepperCommand::homingAcceleration, 0x8021, 0x04},
        {&StepperCommand::homeOffset, 0x8021, 0x05},
    },
    {
        {&StepperStatus::readyToEnable, 0x6010, 0x01},  {&StepperStatus::ready, 0x6010, 0x02},
        {&StepperStatus::movingPositive, 0x6010, 0x09}, {&StepperStatus::movingNegative, 0x6010, 0x0A},
        {&StepperStatus::torqueReduced, 0x6010, 0x0B},  {&StepperStatus::negativeLimit, 0x6010, 0x0C},
        {&StepperStatus::positiveLimit, 0x6010, 0x0D},  {&StepperStatus::standstill, 0x6010, 0x0F},
        {&StepperStatus::busy, 0x6020, 0x01},           {&StepperStatus::inTarget, 0x6020, 0x02},
        {&StepperStatus::error, 0x6020, 0x04},          {&StepperStatus::homeSwitch, 0x6020, 0x05},
        {&StepperStatus::accelerate, 0x6020, 0x06},     {&StepperStatus::decelerate, 0x6020, 0x07},
        {&StepperStatus::softEmergency, 0x6020, 0x08},  {&StepperStatus::rejected, 0x6020, 0x09},
        {&StepperStatus::position, 0x6020, 0x11},       {&StepperStatus::velocity, 0x6020, 0x21},
        {&StepperStatus::setDone, 0x6000, 0x03},        {&StepperStatus::encoderValue, 0x6000, 0x11},
    },
};

namespace {

// Both encoder models: the output bits of one channel, at 0x10 from the channel before. An
// entry that QX-3300 lacks (the compare bits) reads 0 there.
const FieldTable<EncoderCommand> kEncoderCommand = {
    {&EncoderCommand::indexLatch, 0x7000, 0x01},         {&EncoderCommand::latchRising, 0x7000, 0x02},
    {&EncoderCommand::setCounter, 0x7000, 0x03},         {&EncoderCommand::latchFalling, 0x7000, 0x04},
    {&EncoderCommand::equidistantCompare, 0x7000, 0x05}, {&EncoderCommand::arrayCompare, 0x7000, 0x06},
    {&EncoderCommand::compareNegative, 0x7000, 0x07},    {&EncoderCommand::resetLatch, 0x7000, 0x08},
    {&EncoderCommand::counterValue, 0x7000, 0x11},       {&EncoderCommand::compareStart, 0x7000, 0x12},
    {&EncoderCommand::compareInterval, 0x7000, 0x13},
};

// What both encoder models report of a channel.
const FieldTable<EncoderStatus> kCounterStatus = {
    {&EncoderStatus::latchValid, 0x6000, 0x01},     {&EncoderStatus::externalLatchValid, 0x6000, 0x02},
    {&EncoderStatus::setCounterDone, 0x6000, 0x03}, {&EncoderStatus::count, 0x6000, 0x11},
    {&EncoderStatus::latchedCount, 0x6000, 0x12},   {&EncoderStatus::latchIndex, 0x6000, 0x13},
};

// And what QX-3257 reports besides, of its external latches and position compare.
FieldTable<EncoderStatus> compareEncoderStatus()
{
    // Starts from a copy of the shared counter fields, so both encoder tables report those at the
    // same subindexes.
    FieldTable<EncoderStatus> fields = kCounterStatus;
    // The six additions use subindexes 0x04 to 0x06 and 0x14 to 0x16 of the channel's status
    // object, just after the ranges that the counter table already fills.
    fields.insert(fields.end(), {
                                    {&EncoderStatus::compareActive, 0x6000, 0x04},
                                    {&EncoderStatus::compareOutput, 0x6000, 0x05},
                                    {&EncoderStatus::arrayCompareDone, 0x6000, 0x06},
                                    {&EncoderStatus::risingEdgeCount, 0x6000, 0x14},
                                    {&EncoderStatus::fallingEdgeCount, 0x6000, 0x15},
                                    {&EncoderStatus::nextComparePosition, 0x6000, 0x16},
                                });
    // Returned by value and called once, while kCompareEncoderObjects is initialised.
    return fields;
}

} // namespace

// Channels are 0x10 apart and only 0x7000 is a command object, so for the third channel a download
// to 0x7020 is its command, while 0x6020 carries its status.
const UnitTables<EncoderCommand, EncoderStatus> kCounterObjects = {0x10, {0x7000}, kEncoderCommand, kCounterStatus};
// Shares the command table with kCounterObjects; only the status table differs. Namespace-scope
// constants in one file are initialised in order of definition, so kEncoderCommand and
// kCounterStatus are already filled when they are copied here.
const UnitTables<EncoderCommand, EncoderStatus> kCompareEncoderObjects = {
    0x10, {0x7000}, kEncoderCommand, compareEncoderStatus()};
