/*
 * Looks up a product's encoder channel count in the model table and builds the default signal for
 * each channel. An unknown product code has no channels, so its default list is empty.
 */
#include "EncoderSignal.h"

#include "ModuleModels.h"

bool EncoderSignal::operator==(const EncoderSignal& other) const
{
    return countsPerSecond == other.countsPerSecond && indexEvery == other.indexEvery &&
           inputPeriodMs == other.inputPeriodMs && inputHighMs == other.inputHighMs;
}

uint16_t encoderChannelCount(uint32_t productCode)
{
    const ModuleModel* model = findModel(productCode);
    return model ? model->encoderChannels : 0;
}

EncoderSignal defaultEncoderSignal(uint16_t channel)
{
    EncoderSignal signal;
    // Channel 0 counts 1000 per second and channel 2 counts 3000 per second.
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
