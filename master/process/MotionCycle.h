// The axes of a motion module, run after every exchange; the KDX_MC_ axis functions reach
// them through it.
#pragma once

#include "ModuleKinds.h"
#include "PlcAxis.h"
#include "SlaveCycle.h"

#include <vector>

class MotionCycle : public SlaveCycle {
public:
    explicit MotionCycle(const ModuleKindEntry& model);

    void onCycle(SlaveProcessData& data, bool inputsValid) override;

    // The axis, or nullptr for a number the module lacks.
    PlcAxis* axis(uint16_t number);

private:
    std::vector<PlcAxis> axes_;
};
