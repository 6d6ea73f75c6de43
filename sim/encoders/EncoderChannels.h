// The encoder channels of one module. They move only while the module is OPERATIONAL, that
// is while the device operation task runs; the module's running time is the time spent there.
#pragma once

#include "CompareTable.h"
#include "EncoderChannel.h"
#include "EncoderSignal.h"

#include <cstdint>
#include <vector>

class EncoderChannels {
public:
    EncoderChannels(const std::vector<EncoderSignal>& signals, const CompareTable& table);

    uint16_t size() const { return static_cast<uint16_t>(channels_.size()); }
    // The module entered or left OPERATIONAL at that time on the network clock.
    void setRunning(bool running, int64_t nowMs);
    // The channel brought up to now, or nullptr when the module lacks it.
    EncoderChannel* at(uint16_t channel, int64_t nowMs);

private:
    int64_t runMsAt(int64_t nowMs) const;

    std::vector<EncoderChannel> channels_;
    bool running_ = false;
    int64_t runMs_ = 0; // running time up to since_
    int64_t since_ = 0;
};
