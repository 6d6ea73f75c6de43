#include "HomingMethods.h"

#include "ModuleModels.h"

namespace {

struct MethodRange {
    uint16_t first;
    uint16_t last;
    HomingPlan plan;
    bool onSteppers; // offered by the stepper models too
};

// Methods 17 to 30 are 1 to 14 without the index pulse; 35 and 37 are the old and the new
// number of homing on the current position.
const MethodRange kMethods[] = {
    {1, 1, {HomingSwitch::NegativeLimit, true}, true},
    {2, 2, {HomingSwitch::PositiveLimit, true}, true},
    {3, 14, {HomingSwitch::HomeSwitch, true}, false},
    {17, 17, {HomingSwitch::NegativeLimit, false}, true},
    {18, 18, {HomingSwitch::PositiveLimit, false}, true},
    {19, 30, {HomingSwitch::HomeSwitch, false}, false},
    {35, 35, {HomingSwitch::None, false}, true},
    {37, 37, {HomingSwitch::None, false}, true},
};

} // namespace

std::optional<HomingPlan> homingPlan(uint32_t productCode, uint16_t method)
{
    const ModuleModel* model = findModel(productCode);
    if (!model || model->drive == AxisDrive::None) return std::nullopt;
    for (const MethodRange& range : kMethods)
        if (method >= range.first && method <= range.last && (range.onSteppers || model->drive != AxisDrive::Stepper))
            return range.plan;
    return std::nullopt;
}
