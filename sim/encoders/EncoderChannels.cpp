/*
 * Keeps the module's running time as the total up to since_ plus, while running, the time since
 * then. Channels are handed out only after being advanced to that time. setRunning folds the
 * elapsed time into runMs_ before switching state.
 */
#include "EncoderChannels.h"

#include <algorithm>

EncoderChannels::EncoderChannels(const std::vector<EncoderSignal>& signals, const CompareTable& table)
{
    channels_.reserve(signals.size());
    for (size_t channel = 0; channel < signals.size(); ++channel)
        channels_.emplace_back(static_cast<uint16_t>(channel), signals[channel], table);
}

int64_t EncoderChannels::runMsAt(int64_t nowMs) const
{
    // The max with 0 keeps a clock reading earlier than since_ from taking running time back.
    return running_ ? runMs_ + std::max<int64_t>(0, nowMs - since_) : runMs_;
}

void EncoderChannels::setRunning(bool running, int64_t nowMs)
{
    runMs_ = runMsAt(nowMs);
    since_ = nowMs;
    running_ = running;
}

EncoderChannel* EncoderChannels::at(uint16_t channel, int64_t nowMs)
{
    if (channel >= channels_.size()) return nullptr;
    EncoderChannel& found = channels_[channel];
    found.advanceTo(runMsAt(nowMs));
    return &found;
}
