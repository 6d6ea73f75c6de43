/*
 * Keeps one Channel for each channel of the model and moves it through the process data after
 * every exchange: inputs from the 0x6000 objects land in the Channel when valid, and outputs to
 * the 0x7000 objects come from it. The public calls only read the Channel's last inputs or set its
 * flags and pulses, which the following onCycle calls send. Nothing here locks; DeviceOpTask's
 * image lock around onCycle and withSlave keeps the two apart.
 */
#include "EncoderCycle.h"

#include "KdxResult.h"

// model.count Channels start with their defaults, so the index latch is taken as armed.
EncoderCycle::EncoderCycle(const ModuleKindEntry& model)
    : stride_(model.objectStride), compare_(model.compare), channels_(model.count)
{
}

void EncoderCycle::onCycle(SlaveProcessData& data, bool inputsValid)
{
    for (size_t number = 0; number < channels_.size(); ++number)
        exchange(channels_[number], static_cast<uint16_t>(number * stride_), data, inputsValid);
}

void EncoderCycle::exchange(Channel& channel, uint16_t offset, SlaveProcessData& data, bool inputsValid)
{
    const auto status = static_cast<uint16_t>(0x6000 + offset);
    const auto control = static_cast<uint16_t>(0x7000 + offset);
    // Without valid inputs the Channel keeps the values of the last good exchange.
    if (inputsValid) {
        channel.counterSet = data.input(status, 0x03) != 0;
        channel.compareActive = data.input(status, 0x04) != 0;
        channel.count = static_cast<int32_t>(data.signedInput(status, 0x11));
        channel.latchValue = static_cast<int32_t>(data.signedInput(status, 0x12));
        channel.latchIndex = static_cast<int8_t>(data.input(status, 0x13));
        channel.risingLatch = static_cast<int32_t>(data.signedInput(status, 0x14));
        channel.fallingLatch = static_cast<int32_t>(data.signedInput(status, 0x15));
        channel.nextCompare = static_cast<int32_t>(data.signedInput(status, 0x16));
    }
    // The latch bits are written as levels every cycle; a command is a change of level.
    data.writeOutput(control, 0x01, channel.latchArmed ? 1 : 0);
    data.writeOutput(control, 0x02, channel.externalArmed ? 1 : 0);
    data.writeOutput(control, 0x04, channel.externalArmed ? 1 : 0);
    // The counter set pulse ends when the module reports its counter set, or after OutputPulse's
    // hold cycles.
    data.writeOutput(control, 0x03, channel.setCounter.next(inputsValid, channel.counterSet) ? 1 : 0);
    // No input answers a latch reset, so this pulse always ends after the hold cycles.
    data.writeOutput(control, 0x08, channel.resetLatch.next(inputsValid, false) ? 1 : 0);
    data.writeOutput(control, 0x11, 0);
    // Models without compare get none of the compare objects written.
    if (!compare_) return;
    data.writeOutput(control, 0x05, channel.equidistant.next(inputsValid, false) ? 1 : 0);
    data.writeOutput(control, 0x06, channel.array.next(inputsValid, false) ? 1 : 0);
    data.writeOutput(control, 0x07, channel.compareDownward ? 1 : 0);
    // The cast keeps the bit pattern, so a negative start goes out as its two's complement.
    data.writeOutput(control, 0x12, static_cast<uint32_t>(channel.compareStart));
    data.writeOutput(control, 0x13, static_cast<uint32_t>(channel.compareInterval));
}

const EncoderCycle::Channel* EncoderCycle::find(uint16_t channel) const
{
    // Channels count from 0; a number at or past the model's count gives nullptr.
    return channel < channels_.size() ? &channels_[channel] : nullptr;
}

template <typename Self, typename Work>
int16_t EncoderCycle::onChannel(Self& self, uint16_t number, Work&& work)
{
    // A const Self picks the const find and hands work a const Channel; a mutable Self gets a
    // mutable one.
    auto* channel = self.find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    return work(*channel);
}

int16_t EncoderCycle::count(uint16_t number, int32_t& count) const
{
    return onChannel(*this, number, [&](const Channel& channel) {
        count = channel.count;
        return kKdxOk;
    });
}

int16_t EncoderCycle::latch(uint16_t number, int8_t& index, int32_t& count) const
{
    return onChannel(*this, number, [&](const Channel& channel) {
        index = channel.latchIndex;
        count = channel.latchValue;
        return kKdxOk;
    });
}

int16_t EncoderCycle::externalLatch(uint16_t number, int32_t& rising, int32_t& falling) const
{
    return onChannel(*this, number, [&](const Channel& channel) {
        rising = channel.risingLatch;
        falling = channel.fallingLatch;
        return kKdxOk;
    });
}

int16_t EncoderCycle::nextComparePosition(uint16_t number, int8_t& valid, int32_t& position) const
{
    return onChannel(*this, number, [&](const Channel& channel) {
        // A compare just asked for is not running yet, and its position not valid before it is.
        const bool running = compare_ && channel.compareActive;
        // A model without compare always reports 0 and position 0.
        valid = running ? 1 : 0;
        position = running ? channel.nextCompare : 0;
        return kKdxOk;
    });
}

int16_t EncoderCycle::resetCount(uint16_t number)
{
    return onChannel(*this, number, [](Channel& channel) {
        // Returns kKdxOk at once; the counter is set by the pulse on the following exchanges, not
        // by this call.
        channel.setCounter.request();
        return kKdxOk;
    });
}

int16_t EncoderCycle::resetLatch(uint16_t number)
{
    return onChannel(*this, number, [](Channel& channel) {
        channel.resetLatch.request();
        return kKdxOk;
    });
}

int16_t EncoderCycle::enableLatch(uint16_t number, bool on)
{
    return onChannel(*this, number, [on](Channel& channel) {
        channel.latchArmed = on;
        return kKdxOk;
    });
}

int16_t EncoderCycle::enableExternalLatch(uint16_t number, bool on)
{
    return onChannel(*this, number, [on](Channel& channel) {
        channel.externalArmed = on;
        return kKdxOk;
    });
}

int16_t EncoderCycle::startEquidistantCompare(uint16_t number, int8_t direction, int32_t first, int32_t interval)
{
    return onChannel(*this, number, [&](Channel& channel) {
        // The channel is checked first, then the direction, then the model, so a bad direction on
        // a model without compare gives kKdxInvalidParameter.
        if (direction != 0 && direction != 1) return kKdxInvalidParameter;
        if (!compare_) return kKdxSlaveTypeError;
        channel.compareDownward = direction == 1;
        // Start and interval go out every cycle, so they are in place when the equidistant pulse
        // rises.
        channel.compareStart = first;
        channel.compareInterval = interval;
        channel.equidistant.request();
        return kKdxOk;
    });
}

int16_t EncoderCycle::startArrayCompare(uint16_t number)
{
    return onChannel(*this, number, [&](Channel& channel) {
        if (!compare_) return kKdxSlaveTypeError;
        channel.array.request();
        return kKdxOk;
    });
}
