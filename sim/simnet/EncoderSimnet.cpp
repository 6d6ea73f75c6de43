/*
 * Reads a Slave's Encoder elements into the module's per-channel signals. The caller sizes the
 * vector to the model, and each element must name a channel inside it. Attributes that an element
 * leaves out keep the channel's current values, and a channel named twice is rejected. Every error
 * is thrown as SimnetError and carries the element's position.
 */
#include "EncoderSimnet.h"

#include "SimnetReading.h"

#include <set>

namespace {

uint16_t readChannel(const pugi::xml_node& node, size_t channels, const std::string& place)
{
    // A model without channels is reported first, even when the channel attribute is also missing.
    if (channels == 0) throw SimnetError{place + ": the model has no encoder channels"};
    if (!node.attribute("channel")) throw SimnetError{place + ": no channel"};
    return static_cast<uint16_t>(readSimnetNumber(node, "channel", 0, static_cast<int64_t>(channels) - 1, 0, place));
}

EncoderSignal readSignal(const pugi::xml_node& node, const EncoderSignal& defaults, const std::string& place)
{
    EncoderSignal signal;
    signal.countsPerSecond = static_cast<int32_t>(readSimnetNumber(node, "countsPerSecond", -kMaxCountsPerSecond,
                                                             kMaxCountsPerSecond, defaults.countsPerSecond, place));
    signal.indexEvery =
        static_cast<uint32_t>(readSimnetNumber(node, "indexEvery", 0, kMaxIndexEvery, defaults.indexEvery, place));
    signal.inputPeriodMs =
        static_cast<uint32_t>(readSimnetNumber(node, "inputPeriodMs", 0, kMaxInputPeriodMs, defaults.inputPeriodMs, place));
    signal.inputHighMs =
        static_cast<uint32_t>(readSimnetNumber(node, "inputHighMs", 0, kMaxInputPeriodMs, defaults.inputHighMs, place));
    // The check runs on the merged values, so a kept high time can fail against a newly given
    // period. With period 0 nothing is checked; with period 10 the high time must be 1 to 9.
    if (signal.inputPeriodMs != 0 && (signal.inputHighMs == 0 || signal.inputHighMs >= signal.inputPeriodMs))
        throw SimnetError{place + ": inputHighMs must be at least 1 and less than inputPeriodMs (" +
                           std::to_string(signal.inputPeriodMs) + ")"};
    return signal;
}

} // namespace

void readEncoderSignals(const pugi::xml_node& slave, const std::string& place, std::vector<EncoderSignal>& signals)
{
    // A channel already seen in this list; a repeat is an error even when both elements agree.
    std::set<uint16_t> named;
    size_t number = 0;
    for (const pugi::xml_node& node : slave.children("Encoder")) {
        const std::string here = place + ", Encoder " + std::to_string(number++);
        checkSimnetAttributes(node, {"channel", "countsPerSecond", "indexEvery", "inputPeriodMs", "inputHighMs"}, here);
        const uint16_t channel = readChannel(node, signals.size(), here);
        if (!named.insert(channel).second)
            throw SimnetError{here + ": channel " + std::to_string(channel) + " is described twice"};
        // Starting from the channel's current signal keeps the values this element leaves out.
        signals[channel] = readSignal(node, signals[channel], here);
    }
}
