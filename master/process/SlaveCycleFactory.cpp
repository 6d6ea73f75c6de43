/*
 * Picks a module's cycle by product code: nullptr for unknown codes, EncoderCycle for encoder
 * channels, MotionCycle otherwise.
 */
#include "EncoderCycle.h"
#include "ModuleKinds.h"
#include "MotionCycle.h"
#include "SlaveCycle.h"

std::unique_ptr<SlaveCycle> makeSlaveCycle(uint32_t productCode)
{
    const ModuleKindEntry* model = findModuleKind(productCode);
    if (model == nullptr) return nullptr;
    if (model->kind == ModuleKind::EncoderChannels) return std::make_unique<EncoderCycle>(*model);
    return std::make_unique<MotionCycle>(*model);
}
