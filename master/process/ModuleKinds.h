// What the master drives in each model's process data: its axes (a CiA 402 drive profile or
// the stepper modules' own objects) or its encoder channels, how many, how far apart their
// objects lie, and the homing methods its axes offer.
#pragma once

#include <cstdint>
#include <vector>

enum class ModuleKind { Cia402Axes, StepperAxes, EncoderChannels };

struct ModuleKindEntry {
    uint32_t productCode;
    const char* name;
    ModuleKind kind;
    uint16_t count;        // axes or channels
    uint16_t objectStride; // from one axis's or channel's objects to the next one's
    bool compare;          // encoder channels with equidistant and array compare
};

// The entry of a product code, or nullptr for a module whose process data the master only
// exchanges.
const ModuleKindEntry* findModuleKind(uint32_t productCode);

// The CiA 402 homing methods the axes of that kind offer.
bool offersHomingMethod(ModuleKind kind, uint16_t method);
