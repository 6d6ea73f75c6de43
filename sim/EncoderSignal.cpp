/*
 * Gives the encoder channel count of each encoder model and the signal each channel starts with. A
 * model outside the table has no channels and so an empty signal list.
 */
#include "EncoderSignal.h"

#include "StSlaveIdentify.h"

namespace {

struct ModelChannels {
    uint32_t productCode;
    uint16_t channels;
};

const ModelChannels kEncoderModels[] = {
    {kProductQX3300, 3},
    {kProductQX3257, 2},
};

} // namespace

bool EncoderSignal::operator==(const EncoderSignal& other) const
{
    return countsPerSecond == other.countsPerSecond && indexEvery == other.indexEvery &&
           inputPeriodMs == other.inputPeriodMs && inputHighMs == other.inputHighMs;
}

uint16_t encoderChannelCount(uint32_t productCode)
{
    for (const ModelChannels& model : kEncoderModels)
        if (model.productCode == productCode) return model.channels;
    return 0;
}

EncoderSignal defaultEncoderSignal(uint16_t channel)
{
    EncoderSignal signal;
    // Each channel counts 1000 per second more than the one before, so channel 0 counts 1000 and
    // channel 2 counts 3000.
    signal.countsPerSecond = 1000 * (channel + 1);
    signal.indexEvery = 4000;
    signal.inputPeriodMs = 3000;
    signal.inputHighMs = 1000;
    return signal;
}

std::vector<EncoderSignal> defaultEncoderSignals(uint32_t productCode)
{
    std::vector<EncoderSignal> signals;
    for (uint16_t channel = 0; channel < encoderChannelCount(productCode); ++channel)
        signals.push_back(defaultEncoderSignal(channel));
    return signals;
}
