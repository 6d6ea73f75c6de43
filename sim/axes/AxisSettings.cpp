#include "AxisSettings.h"

#include "ModuleModels.h"

// Compares axis settings field by field; defaultAxes makes as many default axes as the model table
// gives, none for an unknown product code.
bool AxisSettings::operator==(const AxisSettings& other) const
{
    return negativeLimit == other.negativeLimit && positiveLimit == other.positiveLimit &&
           homeSwitch == other.homeSwitch && stepsPerRevolution == other.stepsPerRevolution;
}

std::vector<AxisSettings> defaultAxes(uint32_t productCode)
{
    const ModuleModel* model = findModel(productCode);
    return std::vector<AxisSettings>(model ? model->axes : 0);
}
