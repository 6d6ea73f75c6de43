// The encoder channels of an encoder module through their 0x7000 and 0x6000 objects: counts,
// the index latch, the external latch, resets, counter set and the compares. The KDX_MC_
// encoder functions reach them through it; commands go out with the following exchanges.
#pragma once

#include "ModuleKinds.h"
#include "OutputPulse.h"
#include "SlaveCycle.h"

#include <cstdint>
#include <utility>
#include <vector>

class EncoderCycle : public SlaveCycle {
public:
    explicit EncoderCycle(const ModuleKindEntry& model);

    void onCycle(SlaveProcessData& data, bool inputsValid) override;

    // Each returns 0 or the refusal: kKdxInvalidChannel for a channel the module lacks.
    int16_t count(uint16_t channel, int32_t& count) const;
    int16_t latch(uint16_t channel, int8_t& index, int32_t& count) const;
    int16_t externalLatch(uint16_t channel, int32_t& rising, int32_t& falling) const;
    int16_t nextComparePosition(uint16_t channel, int8_t& valid, int32_t& position) const;
    int16_t resetCount(uint16_t channel);
    int16_t resetLatch(uint16_t channel);
    int16_t enableLatch(uint16_t channel, bool on);
    int16_t enableExternalLatch(uint16_t channel, bool on);
    // kKdxInvalidParameter for a direction other than 0 (upward) and 1; kKdxSlaveTypeError on
    // a model without compare.
    int16_t startEquidistantCompare(uint16_t channel, int8_t direction, int32_t first, int32_t interval);
    int16_t startArrayCompare(uint16_t channel);

private:
    struct Channel {
        // Outputs. The module takes a change of its latch bits as the command, and its index
        // latch is armed from power-up, so the bit starts as the module's state.
        bool latchArmed = true;
        bool externalArmed = false;
        bool compareDownward = false;
        int32_t compareStart = 0;
        int32_t compareInterval = 0;
        OutputPulse setCounter, resetLatch, equidistant, array;
        // Inputs
        int32_t count = 0;
        int32_t latchValue = 0;
        int8_t latchIndex = 0;
        bool counterSet = false;
        bool compareActive = false;
        int32_t nextCompare = 0;
        int32_t risingLatch = 0;
        int32_t fallingLatch = 0;
    };

    const Channel* find(uint16_t channel) const;
    Channel* find(uint16_t channel) { return const_cast<Channel*>(std::as_const(*this).find(channel)); }
    // work(Channel&, const for a const self) with the channel, or kKdxInvalidChannel.
    template <typename Self, typename Work>
    static int16_t onChannel(Self& self, uint16_t number, Work&& work);
    void exchange(Channel& channel, uint16_t offset, SlaveProcessData& data, bool inputsValid);

    uint16_t stride_;
    bool compare_;
    std::vector<Channel> channels_;
};
