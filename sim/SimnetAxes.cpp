/*
 * Applies the Axis children of a simnet.xml Slave element to the axis settings the module starts
 * with. Each Axis must name an axis by index and may override its limits, home switch and steps
 * per revolution, and any attribute it leaves out keeps the value the axis had. A problem throws
 * an AxisError, which readAxisSettings turns into its returned text, so the first problem ends
 * reading.
 */
#include "SimnetAxes.h"

#include <cstring>
#include <optional>

namespace {

struct AxisError {
    std::string text;
};

// The only attribute names an Axis element may carry.
const char* const kAxisAttributes[] = {"index", "negativeLimit", "positiveLimit", "homeSwitch", "stepsPerRevolution"};

// Optional sign, then decimal digits or 0x and hexadecimal digits; blanks around.
std::optional<int64_t> parseInteger(const std::string& text)
{
    // Examples: " -12 " gives -12 and "0x1F" gives 31, while "-", "0x" or "12a" give nothing,
    // since the prefix is only stripped when a digit follows it.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string digits = text.substr(first, last - first + 1);
    const bool negative = digits[0] == '-';
    if (digits[0] == '-' || digits[0] == '+') digits.erase(0, 1);
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    if (digits.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // Checked before multiplying, so the magnitude never passes INT64_MAX for either sign.
        if (digit < 0 || value > (INT64_MAX - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

void checkAttributes(const pugi::xml_node& node, const std::string& place)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        bool known = false;
        for (const char* name : kAxisAttributes) known = known || std::strcmp(attribute.name(), name) == 0;
        if (!known) throw AxisError{place + ": unknown attribute \"" + attribute.name() + "\""};
    }
}

// The attribute's value, or the value that the axis had when the attribute is missing.
int64_t readNumber(const pugi::xml_node& node, const char* name, int64_t current, int64_t min, int64_t max,
                   const std::string& place)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return current;
    const auto value = parseInteger(attribute.value());
    if (!value || *value < min || *value > max)
        throw AxisError{place + ": " + name + " \"" + attribute.value() + "\" is not a number from " +
                        std::to_string(min) + " to " + std::to_string(max)};
    return *value;
}

size_t readIndex(const pugi::xml_node& node, size_t axisCount, const std::string& place)
{
    if (!node.attribute("index")) throw AxisError{place + ": no index"};
    if (axisCount == 0) throw AxisError{place + ": the module has no axes"};
    // Read with the range 0 to axisCount - 1; the fallback of 0 never applies, since presence is
    // checked above.
    return static_cast<size_t>(readNumber(node, "index", 0, 0, static_cast<int64_t>(axisCount) - 1, place));
}

AxisSettings readAxis(const pugi::xml_node& node, const AxisSettings& current, const std::string& place)
{
    AxisSettings axis = current;
    axis.negativeLimit = static_cast<int32_t>(
        readNumber(node, "negativeLimit", axis.negativeLimit, INT32_MIN, INT32_MAX, place));
    axis.positiveLimit = static_cast<int32_t>(
        readNumber(node, "positiveLimit", axis.positiveLimit, INT32_MIN, INT32_MAX, place));
    axis.homeSwitch = static_cast<int32_t>(readNumber(node, "homeSwitch", axis.homeSwitch, INT32_MIN, INT32_MAX, place));
    axis.stepsPerRevolution = static_cast<int32_t>(
        readNumber(node, "stepsPerRevolution", axis.stepsPerRevolution, 1, INT32_MAX, place));
    // Checked after all four reads, so one new limit is compared with the other's old value:
    // limits -1000 and 1000 with positiveLimit="-2000" fail.
    if (axis.negativeLimit >= axis.positiveLimit)
        throw AxisError{place + ": negativeLimit " + std::to_string(axis.negativeLimit) +
                        " is not below positiveLimit " + std::to_string(axis.positiveLimit)};
    return axis;
}

} // namespace

std::string readAxisSettings(const pugi::xml_node& slave, std::vector<AxisSettings>& axes)
{
    // Marks axes already named, so a second Axis element for the same index is refused.
    std::vector<bool> described(axes.size(), false);
    size_t order = 0;
    try {
        for (const pugi::xml_node& node : slave.children("Axis")) {
            // The place counts Axis elements in document order from 0, whatever index they name.
            const std::string place = "Axis " + std::to_string(order++);
            checkAttributes(node, place);
            const size_t index = readIndex(node, axes.size(), place);
            if (described[index]) throw AxisError{place + ": axis " + std::to_string(index) + " is described twice"};
            described[index] = true;
            // Axes changed by earlier elements stay changed when a later element fails.
            axes[index] = readAxis(node, axes[index], place);
        }
    } catch (const AxisError& error) {
        return error.text;
    }
    return std::string();
}
