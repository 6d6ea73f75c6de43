#include "ModuleKinds.h"

#include "AxisCommand.h"

#include <iterator>

namespace {

const ModuleKindEntry kModuleKinds[] = {
    {0x00311053, "QX-3110", ModuleKind::StepperAxes, 1, 0x100, false},
    {0x00314053, "QX-3140", ModuleKind::StepperAxes, 4, 0x100, false},
    {0x00314550, "QX-3145", ModuleKind::Cia402Axes, 4, 0x800, false},
    {0x31480044, "QX-3148", ModuleKind::Cia402Axes, 4, 0x800, false},
    {0x00000CE4, "QX-3300", ModuleKind::EncoderChannels, 3, 0x10, false},
    {0x00325754, "QX-3257", ModuleKind::EncoderChannels, 2, 0x10, true},
};

} // namespace

const ModuleKindEntry* findModuleKind(uint32_t productCode)
{
    for (const ModuleKindEntry& entry : kModuleKinds)
        if (entry.productCode == productCode) return &entry;
    return nullptr;
}

bool offersHomingMethod(ModuleKind kind, uint16_t method)
{
    // Every axis searches a limit switch (1, 2 with the index pulse, 17, 18 without) or takes
    // its position as home (35, 37); only the drives have a home switch (3 to 14, 19 to 30).
    const bool limitOrHere = method == 1 || method == 2 || method == 17 || method == 18 || homesWhereItStands(method);
    const bool homeSwitch = (method >= 3 && method <= 14) || (method >= 19 && method <= 30);
    return limitOrHere || (kind == ModuleKind::Cia402Axes && homeSwitch);
}
