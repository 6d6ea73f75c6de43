/*
 * Maps each LED to its bit of the axis input word and keeps a cache of the states shown. The panel
 * reloads only the images whose state changed.
 */
#include "DiLeds.h"

#include "KdxApi.h"

const DiLed kDiLeds[kDiLedCount] = {
    {LED_READY, AxisInputBit::kReady, "IDC_Motion_Led_Ready"},
    {LED_Busy, AxisInputBit::kBusy, "IDC_Motion_Led_Busy"},
    {LED_Error, AxisInputBit::kError, "IDC_Motion_Led_Error"},
    {LED_NOT, AxisInputBit::kNegativeLimit, "IDC_Motion_Led_NOT"},
    {LED_POT, AxisInputBit::kPositiveLimit, "IDC_Motion_Led_POT"},
};

std::vector<DiLedIndex> applyInputWord(DiLedStates& cache, uint16_t word)
{
    std::vector<DiLedIndex> changed;
    for (const DiLed& led : kDiLeds) {
        // The LED's bit, shifted down and masked, gives 0 or 1.
        const int state = (word >> led.inputBit) & 1;
        if (cache[led.index] == state) continue;
        cache[led.index] = state;
        changed.push_back(led.index);
    }
    return changed;
}

const char* ledImageFile(int state) { return state ? "icon/ledon_.png" : "icon/ledoff_.png"; }
