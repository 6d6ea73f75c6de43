// What drives one encoder channel of a virtual module: a shaft turning at a steady rate
// with an index pulse every so many counts, and a latch input that switches on and off with
// time. simnet.xml can set each channel's signal; without it every channel moves visibly.
#pragma once

#include <cstdint>
#include <vector>

struct EncoderSignal {
    int32_t countsPerSecond = 0; // negative: the count runs down
    uint32_t indexEvery = 0;     // counts from one index pulse to the next; 0: no index pulse
    uint32_t inputPeriodMs = 0;  // the latch input rises once per period of running time; 0: never
    uint32_t inputHighMs = 0;    // and falls again this long after rising

    bool operator==(const EncoderSignal& other) const;
    bool operator!=(const EncoderSignal& other) const { return !(*this == other); }
};

// Limits that simnet.xml must keep: beyond them the count arithmetic could overflow within
// the life of a test session, and an input must be low for part of each period.
constexpr int32_t kMaxCountsPerSecond = 1000000;
constexpr uint32_t kMaxIndexEvery = 1000000000;
constexpr uint32_t kMaxInputPeriodMs = 86400000;

// Encoder channels of a model: 3 on QX-3300, 2 on QX-3257, none on the others.
uint16_t encoderChannelCount(uint32_t productCode);

// The signal of a channel that simnet.xml says nothing about: channel n counts up at
// 1000 × (n + 1) counts per second, with an index pulse every 4000 counts and a latch
// input that is high for 1 s in every 3 s.
EncoderSignal defaultEncoderSignal(uint16_t channel);

// One default signal for each of the model's channels.
std::vector<EncoderSignal> defaultEncoderSignals(uint32_t productCode);
