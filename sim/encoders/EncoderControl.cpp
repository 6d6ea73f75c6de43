/*
 * Compares each command with the previous one, kept in last_: latch enables act on any change, and
 * the other actions on a change from 0 to nonzero. Outside OPERATIONAL the command is still
 * stored, so a bit that was set there does not count as a rising edge later. status reads the
 * channel as it stands and adds the set-counter done flag kept here.
 */
#include "EncoderControl.h"

void EncoderControl::command(EncoderChannel& channel, const EncoderCommand& command, bool operational)
{
    if (operational) {
        if (changed(&EncoderCommand::indexLatch, command)) channel.enableLatch(command.indexLatch != 0);
        if (changed(&EncoderCommand::latchRising, command) || changed(&EncoderCommand::latchFalling, command))
            channel.enableExternalLatch(command.latchRising != 0, command.latchFalling != 0);
        if (rising(&EncoderCommand::resetLatch, command)) channel.resetLatch();
        if (rising(&EncoderCommand::setCounter, command)) {
            // The unsigned pattern is taken as a signed count: 0xFFFFFFFF sets -1.
            channel.setCount(static_cast<int32_t>(command.counterValue));
            setCounterDone_ = true;
        }
        if (rising(&EncoderCommand::equidistantCompare, command))
            channel.startEquidistantCompare(command.compareNegative != 0, static_cast<int32_t>(command.compareStart),
                                            static_cast<int32_t>(command.compareInterval));
        if (rising(&EncoderCommand::arrayCompare, command)) channel.startArrayCompare();
    }
    // The done bit answers the set counter bit until the master takes it back.
    if (!command.setCounter) setCounterDone_ = false;
    last_ = command;
}

EncoderStatus EncoderControl::status(const EncoderChannel& channel) const
{
    const auto next = channel.nextComparePosition();
    EncoderStatus status;
    status.latchValid = channel.latchValid();
    status.externalLatchValid = channel.externalLatchValid();
    status.setCounterDone = setCounterDone_;
    status.compareActive = next.has_value();
    // Only the lowest bit of the reached count goes out, so the output flips at each reached
    // position: 3 reached gives 1.
    status.compareOutput = channel.compare().reached() & 1;
    status.arrayCompareDone = channel.compare().arrayDone();
    status.count = static_cast<uint32_t>(channel.count());
    status.latchedCount = static_cast<uint32_t>(channel.latchedCount());
    status.latchIndex = static_cast<uint8_t>(channel.latchIndex());
    status.risingEdgeCount = static_cast<uint32_t>(channel.risingEdgeCount());
    status.fallingEdgeCount = static_cast<uint32_t>(channel.fallingEdgeCount());
    // With no compare running, the next position reads 0.
    status.nextComparePosition = static_cast<uint32_t>(next.value_or(0));
    return status;
}
