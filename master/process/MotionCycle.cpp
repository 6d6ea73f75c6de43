/*
 * Builds one PlcAxis per axis of the model, each over a Cia402Axis or StepperAxis whose objects
 * start number * objectStride on, and runs all of them in order after every exchange.
 */
#include "MotionCycle.h"

#include "Cia402Axis.h"
#include "StepperAxis.h"

MotionCycle::MotionCycle(const ModuleKindEntry& model)
{
    for (uint16_t number = 0; number < model.count; ++number) {
        const auto offset = static_cast<uint16_t>(number * model.objectStride);
        std::unique_ptr<DriveControl> drive;
        // Every kind other than Cia402Axes gets a StepperAxis.
        if (model.kind == ModuleKind::Cia402Axes)
            drive = std::make_unique<Cia402Axis>(offset);
        else
            drive = std::make_unique<StepperAxis>(offset);
        axes_.emplace_back(model.kind, std::move(drive));
    }
}

void MotionCycle::onCycle(SlaveProcessData& data, bool inputsValid)
{
    for (PlcAxis& axis : axes_) axis.onCycle(data, inputsValid);
}

PlcAxis* MotionCycle::axis(uint16_t number) { return number < axes_.size() ? &axes_[number] : nullptr; }
