#include "EncoderCycle.h"

#include "KdxResult.h"

EncoderCycle::EncoderCycle(const ModuleKindEntry& model)
    : stride_(model.objectStride), compare_(model.compare), channels_(model.count)
{
}

void EncoderCycle::onCycle(SlaveProcessData& data, bool inputsValid, std::chrono::steady_clock::time_point)
{
    for (size_t number = 0; number < channels_.size(); ++number)
        exchange(channels_[number], static_cast<uint16_t>(number * stride_), data, inputsValid);
}

void EncoderCycle::exchange(Channel& channel, uint16_t offset, SlaveProcessData& data, bool inputsValid)
{
    const auto status = static_cast<uint16_t>(0x6000 + offset);
    const auto control = static_cast<uint16_t>(0x7000 + offset);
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
    data.writeOutput(control, 0x01, channel.latchArmed ? 1 : 0);
    data.writeOutput(control, 0x02, channel.externalArmed ? 1 : 0);
    data.writeOutput(control, 0x04, channel.externalArmed ? 1 : 0);
    data.writeOutput(control, 0x03, channel.setCounter.next(inputsValid, channel.counterSet) ? 1 : 0);
    data.writeOutput(control, 0x08, channel.resetLatch.next(inputsValid, false) ? 1 : 0);
    data.writeOutput(control, 0x11, 0);
    if (!compare_) return;
    data.writeOutput(control, 0x05, channel.equidistant.next(inputsValid, false) ? 1 : 0);
    data.writeOutput(control, 0x06, channel.array.next(inputsValid, false) ? 1 : 0);
    data.writeOutput(control, 0x07, channel.compareDownward ? 1 : 0);
    data.writeOutput(control, 0x12, static_cast<uint32_t>(channel.compareStart));
    data.writeOutput(control, 0x13, static_cast<uint32_t>(channel.compareInterval));
}

const EncoderCycle::Channel* EncoderCycle::find(uint16_t channel) const
{
    return channel < channels_.size() ? &channels_[channel] : nullptr;
}

EncoderCycle::Channel* EncoderCycle::find(uint16_t channel)
{
    return channel < channels_.size() ? &channels_[channel] : nullptr;
}

int16_t EncoderCycle::count(uint16_t number, int32_t& count) const
{
    const Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    count = channel->count;
    return kKdxOk;
}

int16_t EncoderCycle::latch(uint16_t number, int8_t& index, int32_t& count) const
{
    const Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    index = channel->latchIndex;
    count = channel->latchValue;
    return kKdxOk;
}

int16_t EncoderCycle::externalLatch(uint16_t number, int32_t& rising, int32_t& falling) const
{
    const Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    rising = channel->risingLatch;
    falling = channel->fallingLatch;
    return kKdxOk;
}

int16_t EncoderCycle::nextComparePosition(uint16_t number, int8_t& valid, int32_t& position) const
{
    const Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    // A compare just asked for is not running yet, and its position not valid before it is.
    const bool running = compare_ && channel->compareActive;
    valid = running ? 1 : 0;
    position = running ? channel->nextCompare : 0;
    return kKdxOk;
}

int16_t EncoderCycle::resetCount(uint16_t number)
{
    Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    channel->setCounter.request();
    return kKdxOk;
}

int16_t EncoderCycle::resetLatch(uint16_t number)
{
    Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    channel->resetLatch.request();
    return kKdxOk;
}

int16_t EncoderCycle::enableLatch(uint16_t number, bool on)
{
    Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    channel->latchArmed = on;
    return kKdxOk;
}

int16_t EncoderCycle::enableExternalLatch(uint16_t number, bool on)
{
    Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    channel->externalArmed = on;
    return kKdxOk;
}

int16_t EncoderCycle::startEquidistantCompare(uint16_t number, int8_t direction, int32_t first, int32_t interval)
{
    Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    if (direction != 0 && direction != 1) return kKdxInvalidParameter;
    if (!compare_) return kKdxSlaveTypeError;
    channel->compareDownward = direction == 1;
    channel->compareStart = first;
    channel->compareInterval = interval;
    channel->equidistant.request();
    return kKdxOk;
}

int16_t EncoderCycle::startArrayCompare(uint16_t number)
{
    Channel* channel = find(number);
    if (channel == nullptr) return kKdxInvalidChannel;
    if (!compare_) return kKdxSlaveTypeError;
    channel->array.request();
    return kKdxOk;
}
