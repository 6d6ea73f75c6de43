// The five input LEDs of the motion panel: which bit of the axis's input word each shows,
// and the cache that decides when an LED image has to be loaded again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

enum DiLedIndex { LED_READY = 0, LED_Busy = 1, LED_Error = 2, LED_NOT = 3, LED_POT = 4 };
constexpr int kDiLedCount = 5;

struct DiLed {
    DiLedIndex index;
    int inputBit;
    const char* imageId;
};

// In the order the LEDs are updated: Ready, Busy, Error, NOT, POT.
extern const DiLed kDiLeds[kDiLedCount];

// The state each LED shows, 0 off or 1 on, by LED index.
using DiLedStates = std::array<int, kDiLedCount>;

// Stores the word's bits in the cache and returns the LEDs whose state changed, in update
// order; only those need their image loaded.
std::vector<DiLedIndex> applyInputWord(DiLedStates& cache, uint16_t word);

// The image file of an LED state, relative to the working directory.
const char* ledImageFile(int state);
