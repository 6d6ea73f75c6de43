// What an encoder module's firmware does with one channel's process objects: the control
// bits that arm latches, set the counter, reset the latch and start a position compare, and
// the status that it reports back. Commands act on changes of the bits (set counter, reset
// latch and the compare starts on their rising edge, the latch enables on any change), so
// the index latch stays armed from power-up until a master clears its bit.
#pragma once

#include "EncoderChannel.h"

#include <cstdint>

// The channel's output objects (0x7000 + 0x10 × channel), each as the 32-bit pattern of its
// bytes.
struct EncoderCommand {
    uint32_t indexLatch = 0;         // :01 Enable latch C
    uint32_t latchRising = 0;        // :02 Enable latch extern on positive edge
    uint32_t setCounter = 0;         // :03 Set counter
    uint32_t latchFalling = 0;       // :04 Enable latch extern on negative edge
    uint32_t equidistantCompare = 0; // :05 Enable equidistant compare
    uint32_t arrayCompare = 0;       // :06 Enable array compare
    uint32_t compareNegative = 0;    // :07 Compare direction negative
    uint32_t resetLatch = 0;         // :08 Reset latch
    uint32_t counterValue = 0;       // :11 Set counter value
    uint32_t compareStart = 0;       // :12 Compare start position
    uint32_t compareInterval = 0;    // :13 Compare interval, the 32 bits of a signed step
};

// What the channel reports in its input objects (0x6000 + 0x10 × channel).
struct EncoderStatus {
    uint32_t latchValid = 0;
    uint32_t externalLatchValid = 0;
    uint32_t setCounterDone = 0;
    uint32_t compareActive = 0;
    uint32_t compareOutput = 0; // toggles with every compare position reached
    uint32_t arrayCompareDone = 0;
    uint32_t count = 0;
    uint32_t latchedCount = 0;
    uint32_t latchIndex = 0;
    uint32_t risingEdgeCount = 0;
    uint32_t fallingEdgeCount = 0;
    uint32_t nextComparePosition = 0;
};

class EncoderControl {
public:
    // New values in the channel's output objects: acted on while the module is OPERATIONAL,
    // otherwise only noted.
    void command(EncoderChannel& channel, const EncoderCommand& command, bool operational);
    EncoderStatus status(const EncoderChannel& channel) const;

private:
    bool rising(uint32_t EncoderCommand::*bit, const EncoderCommand& command) const
    {
        return command.*bit && !(last_.*bit);
    }
    bool changed(uint32_t EncoderCommand::*bit, const EncoderCommand& command) const
    {
        return command.*bit != last_.*bit;
    }

    EncoderCommand last_;
    bool setCounterDone_ = false;
};
