/*
 * Compares axis settings field by field and gives each model's default axes: none for a model
 * without motion, one for QX3110 and four otherwise.
 */
#include "AxisSettings.h"

#include "StSlaveIdentify.h"

bool AxisSettings::operator==(const AxisSettings& other) const
{
    return negativeLimit == other.negativeLimit && positiveLimit == other.positiveLimit &&
           homeSwitch == other.homeSwitch && stepsPerRevolution == other.stepsPerRevolution;
}

std::vector<AxisSettings> defaultAxes(uint32_t productCode)
{
    if (!isMotionModel(productCode)) return {};
    return std::vector<AxisSettings>(productCode == kProductQX3110 ? 1 : 4);
}
