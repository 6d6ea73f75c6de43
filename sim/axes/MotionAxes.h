// The axes of one module: one or four for the motion models, none for any other. They run
// only while the module is OPERATIONAL, that is while the device operation task feeds them
// process data; leaving OPERATIONAL halts them and switches them off.
#pragma once

#include "AxisSettings.h"
#include "VirtualAxis.h"

#include <cstdint>
#include <vector>

class MotionAxes {
public:
    MotionAxes(uint32_t productCode, const std::vector<AxisSettings>& settings);

    size_t count() const { return axes_.size(); }
    VirtualAxis& at(size_t axis) { return axes_[axis]; }

    // The module reached alState at nowMs.
    void followAlState(uint32_t alState, int64_t nowMs);
    // Brings every axis to nowMs; while not operational the time passes without motion.
    void advanceTo(int64_t nowMs);

private:
    std::vector<VirtualAxis> axes_;
    bool operational_ = false;
};
