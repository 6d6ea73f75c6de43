/*
 * Builds a module's firmware, which turns the values in its command objects into actions on
 * simulated axes or encoder channels and writes their status back. makeProcessObjects picks the
 * tables for the model's drive kind and wraps one unit per axis or channel in UnitObjects, which
 * shifts every table index by the unit number times the stride. command reads all of a unit's
 * command fields and hands them to the unit. report reads them again, asks the unit for its status
 * and writes the status fields.
 */
#include "ProcessObjects.h"

#include "ModuleModels.h"
#include "ProcessObjectTables.h"

#include <utility>
#include <vector>

namespace {

// The CiA 402 drive's status takes the command just read, while the stepper drive's ignores it;
// the overloads let DriveAxis call both alike.
Cia402Status statusOf(Cia402Drive& drive, const Cia402Command& command) { return drive.status(command); }
StepperStatus statusOf(StepperDrive& drive, const StepperCommand&) { return drive.status(); }

// One axis or channel as the tables see it: its drive or control, brought to the time of
// each command and report.
template <class Drive, class CommandValues, class StatusValues>
struct DriveAxis {
    using Command = CommandValues;
    using Status = StatusValues;
    MotionAxes& axes;
    Drive drive;

    void command(const Command& command, bool operational, int64_t nowMs)
    {
        // The shared axes are advanced first, so the drive acts on their state at nowMs rather
        // than at the last call.
        axes.advanceTo(nowMs);
        drive.command(command, operational);
    }
    Status status(const Command& command, int64_t nowMs)
    {
        axes.advanceTo(nowMs);
        return statusOf(drive, command);
    }
};

using Cia402Axis = DriveAxis<Cia402Drive, Cia402Command, Cia402Status>;
using StepperAxis = DriveAxis<StepperDrive, StepperCommand, StepperStatus>;

struct EncoderUnit {
    using Command = EncoderCommand;
    using Status = EncoderStatus;
    EncoderChannels& channels;
    uint16_t channel;
    EncoderControl control;

    void command(const Command& command, bool operational, int64_t nowMs)
    {
        control.command(*channels.at(channel, nowMs), command, operational);
    }
    Status status(const Command&, int64_t nowMs) { return control.status(*channels.at(channel, nowMs)); }
};

template <class Unit>
class UnitObjects : public ProcessObjects {
public:
    using Tables = UnitTables<typename Unit::Command, typename Unit::Status>;

    UnitObjects(const Tables& tables, std::vector<Unit> units) : tables_(tables), units_(std::move(units)) {}

    bool commands(uint16_t index) const override { return unitCommandedBy(index) < units_.size(); }

    bool reports(uint16_t index) const override
    {
        for (size_t unit = 0; unit < units_.size(); ++unit)
            for (const auto& field : tables_.status)
                if (static_cast<uint16_t>(field.index + offset(unit)) == index) return true;
        return false;
    }

    void command(ObjectDictionary& dictionary, bool operational, int64_t nowMs,
                 std::optional<uint16_t> written) override
    {
        for (size_t unit = 0; unit < units_.size(); ++unit) {
            // With a written index, only the unit owning that command object acts; an index that
            // no unit owns matches none, since unitCommandedBy then returns units_.size(). Without
            // one, every unit takes its command.
            if (written && unitCommandedBy(*written) != unit) continue;
            units_[unit].command(readFields(dictionary, tables_.command, offset(unit)), operational, nowMs);
        }
    }

    void report(ObjectDictionary& dictionary, int64_t nowMs) override
    {
        for (size_t unit = 0; unit < units_.size(); ++unit) {
            // The status is derived from the command fields as they stand in the dictionary now,
            // not from the last command handed to the unit.
            const auto status = units_[unit].status(readFields(dictionary, tables_.command, offset(unit)), nowMs);
            writeFields(dictionary, tables_.status, offset(unit), status);
        }
    }

private:
    // For unit 2 and the CiA 402 stride 0x800 this gives 0x1000, so that axis's controlword is
    // read at 0x7040.
    uint16_t offset(size_t unit) const { return static_cast<uint16_t>(unit * tables_.stride); }

    // The unit whose command object that is; units_.size() for none.
    size_t unitCommandedBy(uint16_t index) const
    {
        for (size_t unit = 0; unit < units_.size(); ++unit)
            for (uint16_t object : tables_.commandObjects)
                if (static_cast<uint16_t>(object + offset(unit)) == index) return unit;
        return units_.size();
    }

    // Only a reference is kept: the tables must outlive this object, and the ones
    // makeProcessObjects passes are namespace-scope constants.
    const Tables& tables_;
    std::vector<Unit> units_;
};

class NoProcessObjects : public ProcessObjects {
public:
    bool commands(uint16_t) const override { return false; }
    bool reports(uint16_t) const override { return false; }
    void command(ObjectDictionary&, bool, int64_t, std::optional<uint16_t>) override {}
    void report(ObjectDictionary&, int64_t) override {}
};

template <class Axis>
std::unique_ptr<ProcessObjects> axisObjects(const UnitTables<typename Axis::Command, typename Axis::Status>& tables,
                                            MotionAxes& axes)
{
    std::vector<Axis> units;
    for (size_t axis = 0; axis < axes.count(); ++axis)
        units.push_back(Axis{axes, decltype(Axis::drive)(axes.at(axis))});
    return std::make_unique<UnitObjects<Axis>>(tables, std::move(units));
}

} // namespace

std::unique_ptr<ProcessObjects> makeProcessObjects(uint32_t productCode, MotionAxes& axes, EncoderChannels& channels)
{
    const ModuleModel* model = findModel(productCode);
    if (!model) return std::make_unique<NoProcessObjects>();
    if (model->drive == AxisDrive::Cia402) return axisObjects<Cia402Axis>(kCia402Objects, axes);
    if (model->drive == AxisDrive::Stepper) return axisObjects<StepperAxis>(kStepperObjects, axes);
    // Neither a CiA 402 nor a stepper model: with no encoder channels either, the module has no
    // process objects.
    if (channels.size() == 0) return std::make_unique<NoProcessObjects>();
    std::vector<EncoderUnit> units;
    for (uint16_t channel = 0; channel < channels.size(); ++channel) units.push_back({channels, channel, {}});
    // The models that keep compare arrays are those with position compare.
    const auto& tables = model->compareArrays.empty() ? kCounterObjects : kCompareEncoderObjects;
    return std::make_unique<UnitObjects<EncoderUnit>>(tables, std::move(units));
}
