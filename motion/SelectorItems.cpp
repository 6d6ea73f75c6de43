/*
 * Gives the motion panel's axis names and homing method lists by product code. The two stepper
 * models share one method list and the two servo models the other, through references to the
 * static lists.
 */
#include "SelectorItems.h"

#include "StSlaveIdentify.h"

namespace {

const std::vector<std::string> kStepperMethods = {"1", "2", "17", "18", "35", "37"};
const std::vector<std::string> kServoMethods = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                                "11", "12", "13", "14", "17", "18", "19", "20", "21", "22",
                                                "23", "24", "25", "26", "27", "28", "29", "30", "35", "37"};

struct ModelMethods {
    uint32_t productCode;
    const std::vector<std::string>& methods;
};

const ModelMethods kHomingMethods[] = {
    {kProductQX3110, kStepperMethods},
    {kProductQX3140, kStepperMethods},
    {kProductQX3145, kServoMethods},
    {kProductQX3148, kServoMethods},
};

} // namespace

std::vector<std::string> axisItems(uint32_t productCode)
{
    if (productCode == kProductQX3110) return {"X"};
    // Every product other than QX3110 gets four axes, including one that is not a motion model.
    return {"X", "Y", "Z", "U"};
}

std::vector<std::string> homingMethodItems(uint32_t productCode)
{
    for (const ModelMethods& row : kHomingMethods)
        if (row.productCode == productCode) return row.methods;
    // An unknown product gets an empty list, so no method is preselected.
    return {};
}
