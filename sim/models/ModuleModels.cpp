#include "ModuleModels.h"

namespace {

// The CiA 402 drives keep their manufacturer objects and the profile objects that configure
// an axis, on all four axes.
constexpr ObjectRange kCia402AxisParameters[] = {
    {0x605A, 0x605E}, // option codes
    {0x607D, 0x607F}, // software position limit, polarity, max profile velocity
    {0x6081, 0x6081}, // profile velocity
    {0x6083, 0x6085}, // profile acceleration and deceleration, quick stop deceleration
    {0x6098, 0x609A}, // homing method, speeds and acceleration
    {0x60C5, 0x60C6}, // max acceleration and deceleration
};
constexpr uint16_t kCia402Axes = 4;
constexpr uint16_t kCia402AxisOffset = 0x800;

std::vector<ObjectRange> driveParameters()
{
    std::vector<ObjectRange> ranges = {{0x2000, 0x4FFF}};
    for (uint16_t axis = 0; axis < kCia402Axes; ++axis)
        for (const ObjectRange& range : kCia402AxisParameters)
            ranges.push_back({static_cast<uint16_t>(range.first + axis * kCia402AxisOffset),
                              static_cast<uint16_t>(range.last + axis * kCia402AxisOffset)});
    return ranges;
}

// The firmware keeps the writable entries of the objects in these ranges.
std::vector<ModuleModel> makeModels()
{
    const std::vector<ObjectRange> stepperParameters = {{0x8000, 0x8FFF}};
    const std::vector<ObjectRange> encoderParameters = {{0x8000, 0x80FF}};
    // The 200 entries of each of the two channels' compare arrays.
    const std::vector<ObjectRange> compareArrays = {{0x2000, 0x20C7}, {0x2200, 0x22C7}};
    return {
        {"QX-3110", 0x311053, 1, AxisDrive::Stepper, 0, stepperParameters, {}},
        {"QX-3140", 0x314053, 4, AxisDrive::Stepper, 0, stepperParameters, {}},
        {"QX-3145", 0x314550, 4, AxisDrive::Cia402, 0, driveParameters(), {}},
        {"QX-3300", 0xCE4, 0, AxisDrive::None, 3, encoderParameters, {}},
        {"QX-3257", 0x325754, 0, AxisDrive::None, 2, encoderParameters, compareArrays},
        {"QX-3148", 0x31480044, 4, AxisDrive::Cia402, 0, driveParameters(), {}},
    };
}

} // namespace

const std::vector<ModuleModel>& moduleModels()
{
    static const std::vector<ModuleModel> models = makeModels();
    return models;
}

const ModuleModel* findModel(uint32_t productCode)
{
    for (const ModuleModel& model : moduleModels())
        if (model.productCode == productCode) return &model;
    return nullptr;
}

const ModuleModel* findModel(const std::string& name)
{
    for (const ModuleModel& model : moduleModels())
        if (name == model.name) return &model;
    return nullptr;
}
