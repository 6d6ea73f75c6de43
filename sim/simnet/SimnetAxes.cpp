/*
 * Applies a Slave's Axis elements to the per-axis settings the caller prepared for the model. Each
 * element names an axis by index and overrides only the attributes it gives. The merged limits
 * must keep negativeLimit below positiveLimit, and an index given twice is rejected. Errors throw
 * SimnetError naming the Axis element's position.
 */
#include "SimnetAxes.h"

#include "SimnetReading.h"

namespace {

size_t readIndex(const pugi::xml_node& node, size_t axisCount, const std::string& place)
{
    // Unlike encoder channels, a missing index is reported before a module without axes.
    if (!node.attribute("index")) throw SimnetError{place + ": no index"};
    if (axisCount == 0) throw SimnetError{place + ": the module has no axes"};
    return static_cast<size_t>(readSimnetNumber(node, "index", 0, static_cast<int64_t>(axisCount) - 1, 0, place));
}

AxisSettings readAxis(const pugi::xml_node& node, const AxisSettings& current, const std::string& place)
{
    AxisSettings axis = current;
    axis.negativeLimit = static_cast<int32_t>(
        readSimnetNumber(node, "negativeLimit", INT32_MIN, INT32_MAX, axis.negativeLimit, place));
    axis.positiveLimit = static_cast<int32_t>(
        readSimnetNumber(node, "positiveLimit", INT32_MIN, INT32_MAX, axis.positiveLimit, place));
    axis.homeSwitch = static_cast<int32_t>(readSimnetNumber(node, "homeSwitch", INT32_MIN, INT32_MAX, axis.homeSwitch, place));
    axis.stepsPerRevolution = static_cast<int32_t>(
        readSimnetNumber(node, "stepsPerRevolution", 1, INT32_MAX, axis.stepsPerRevolution, place));
    // Checked after merging, so changing one limit alone must still fit the other limit's current
    // value.
    if (axis.negativeLimit >= axis.positiveLimit)
        throw SimnetError{place + ": negativeLimit " + std::to_string(axis.negativeLimit) +
                          " is not below positiveLimit " + std::to_string(axis.positiveLimit)};
    return axis;
}

} // namespace

void readAxisSettings(const pugi::xml_node& slave, const std::string& place, std::vector<AxisSettings>& axes)
{
    // One flag per axis; the range check in readIndex keeps every lookup inside it.
    std::vector<bool> described(axes.size(), false);
    size_t order = 0;
    for (const pugi::xml_node& node : slave.children("Axis")) {
        const std::string here = place + ", Axis " + std::to_string(order++);
        checkSimnetAttributes(node, {"index", "negativeLimit", "positiveLimit", "homeSwitch", "stepsPerRevolution"},
                              here);
        const size_t index = readIndex(node, axes.size(), here);
        if (described[index]) throw SimnetError{here + ": axis " + std::to_string(index) + " is described twice"};
        described[index] = true;
        axes[index] = readAxis(node, axes[index], here);
    }
}
