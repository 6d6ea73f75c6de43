/*
 * Reads a slave's Encoder elements into its channel signals. Each element names its channel and
 * may override any of the four signal values; an attribute it leaves out keeps the value the
 * channel already holds. The helpers throw EncoderError with the place of the fault, and
 * readEncoderSignals returns the first one's text, or an empty text when every element reads.
 * Channels assigned before the faulty element keep their new values.
 */
#include "EncoderSimnet.h"

#include <pugixml.hpp>

#include <cstring>
#include <optional>
#include <set>

namespace {

struct EncoderError {
    std::string text;
};

const char* const kEncoderAttributes[] = {"channel", "countsPerSecond", "indexEvery", "inputPeriodMs", "inputHighMs"};

// Decimal, or hexadecimal with a 0x prefix, with an optional minus sign and blanks around.
std::optional<int64_t> parseInteger(std::string text, int64_t min, int64_t max)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, last - first + 1);
    const bool negative = text[0] == '-';
    if (negative) text = text.substr(1);
    int base = 10;
    // Because the size must exceed 2, a digit must follow 0x; a bare "0x" stays decimal and fails
    // on the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.substr(2);
    }
    if (text.empty()) return std::nullopt;
    // A negative number may reach -min and a positive one max; with min 0, the only negative text
    // that passes is "-0".
    const int64_t limit = negative ? -min : max;
    int64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        // The check keeps value * base + digit within the limit without overflowing. With limit 2,
        // "3" fails on its digit, and "12" fails because 1 > (2 - 2) / 10.
        if (digit < 0 || digit > limit || value > (limit - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

void checkAttributes(const pugi::xml_node& node, const std::string& place)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        bool known = false;
        for (const char* name : kEncoderAttributes) known = known || std::strcmp(attribute.name(), name) == 0;
        // Any attribute outside the five known names is refused, so a misspelled name is reported
        // rather than ignored.
        if (!known) throw EncoderError{place + ": unknown attribute \"" + attribute.name() + "\""};
    }
}

// The attribute's value within its range, or fallback when the attribute is missing.
int64_t readNumber(const pugi::xml_node& node, const char* name, int64_t min, int64_t max, int64_t fallback,
                   const std::string& place)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return fallback;
    const auto value = parseInteger(attribute.value(), min, max);
    if (!value)
        throw EncoderError{place + ": " + name + " \"" + attribute.value() + "\" is not a number from " +
                           std::to_string(min) + " to " + std::to_string(max)};
    return *value;
}

uint16_t readChannel(const pugi::xml_node& node, size_t channels, const std::string& place)
{
    // A model without encoder channels has no channel an element could name, so any Encoder
    // element is refused.
    if (channels == 0) throw EncoderError{place + ": the model has no encoder channels"};
    if (!node.attribute("channel")) throw EncoderError{place + ": no channel"};
    // The channel is required, so the fallback 0 is never used. The range runs from 0 to one less
    // than the count: 0 to 2 for three channels.
    return static_cast<uint16_t>(readNumber(node, "channel", 0, static_cast<int64_t>(channels) - 1, 0, place));
}

EncoderSignal readSignal(const pugi::xml_node& node, const EncoderSignal& defaults, const std::string& place)
{
    EncoderSignal signal;
    signal.countsPerSecond = static_cast<int32_t>(readNumber(node, "countsPerSecond", -kMaxCountsPerSecond,
                                                             kMaxCountsPerSecond, defaults.countsPerSecond, place));
    signal.indexEvery =
        static_cast<uint32_t>(readNumber(node, "indexEvery", 0, kMaxIndexEvery, defaults.indexEvery, place));
    signal.inputPeriodMs =
        static_cast<uint32_t>(readNumber(node, "inputPeriodMs", 0, kMaxInputPeriodMs, defaults.inputPeriodMs, place));
    signal.inputHighMs =
        static_cast<uint32_t>(readNumber(node, "inputHighMs", 0, kMaxInputPeriodMs, defaults.inputHighMs, place));
    // A period of 0 skips the check; otherwise the high time must fall inside the period, so a
    // period of 3000 accepts 1 to 2999 and refuses 0 and 3000.
    if (signal.inputPeriodMs != 0 && (signal.inputHighMs == 0 || signal.inputHighMs >= signal.inputPeriodMs))
        throw EncoderError{place + ": inputHighMs must be at least 1 and less than inputPeriodMs (" +
                           std::to_string(signal.inputPeriodMs) + ")"};
    return signal;
}

} // namespace

std::string readEncoderSignals(const pugi::xml_node& slave, const std::string& place,
                               std::vector<EncoderSignal>& signals)
{
    std::set<uint16_t> named;
    size_t number = 0;
    try {
        for (const pugi::xml_node& node : slave.children("Encoder")) {
            const std::string here = place + ", Encoder " + std::to_string(number++);
            checkAttributes(node, here);
            // The vector's size is taken as the model's channel count, so it must hold one signal
            // per channel before the call.
            const uint16_t channel = readChannel(node, signals.size(), here);
            if (!named.insert(channel).second)
                throw EncoderError{here + ": channel " + std::to_string(channel) + " is described twice"};
            signals[channel] = readSignal(node, signals[channel], here);
        }
    } catch (const EncoderError& error) {
        return error.text;
    }
    return std::string();
}
