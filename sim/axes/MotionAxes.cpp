/*
 * Owns one VirtualAxis per configured axis and tracks whether the module is OPERATIONAL; only then
 * does time move the axes, otherwise it passes without motion.
 */
#include "MotionAxes.h"

#include "KdxApi.h"

MotionAxes::MotionAxes(uint32_t productCode, const std::vector<AxisSettings>& settings)
{
    for (const AxisSettings& axis : settings) axes_.emplace_back(axis, productCode);
}

void MotionAxes::followAlState(uint32_t alState, int64_t nowMs)
{
    const bool operational = alState == kAlStateOp;
    if (operational == operational_) return;
    // Time up to nowMs is first run under the old state, so a change takes effect only from nowMs
    // on.
    advanceTo(nowMs);
    operational_ = operational;
    if (!operational_)
        for (VirtualAxis& axis : axes_) axis.loseProcessData();
}

void MotionAxes::advanceTo(int64_t nowMs)
{
    for (VirtualAxis& axis : axes_) {
        if (operational_) axis.advanceTo(nowMs);
        else axis.idleUntil(nowMs);
    }
}
