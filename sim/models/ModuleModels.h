// The module models that the virtual network builds, and what each one has: its axes and
// their drives, its encoder channels, and the objects its firmware keeps in EEPROM. Who a
// module says it is (vendor, revision, dictionary) comes from its ESI description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The maker's vendor id, which a module outside the model list reports too.
constexpr uint32_t kMakerVendorId = 0x544D4C;

// How a model drives its axes, which decides the homing methods it offers.
enum class AxisDrive {
    None,    // no axes
    Stepper, // limit switch and current position homing only
    Cia402,  // every homing method of the models, home switch included
};

// Objects from first to last index, both included.
struct ObjectRange {
    uint16_t first;
    uint16_t last;
    bool holds(uint16_t index) const { return first <= index && index <= last; }
};

struct ModuleModel {
    const char* name;
    uint32_t productCode;
    uint16_t axes;
    AxisDrive drive;
    uint16_t encoderChannels;
    std::vector<ObjectRange> parameters;    // what the parameter store keeps
    std::vector<ObjectRange> compareArrays; // what the compare array store keeps
};

// Every model, in the order of the built-in network's segment.
const std::vector<ModuleModel>& moduleModels();

// The model with this product code or name; nullptr for any other.
const ModuleModel* findModel(uint32_t productCode);
const ModuleModel* findModel(const std::string& name);
