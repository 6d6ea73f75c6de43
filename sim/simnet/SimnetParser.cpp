/*
 * Turns simnet.xml text into a NetworkDescription. parseSimnet loads the XML with pugixml, then
 * readNetwork walks SimNetwork, its Adapter children and their Slave children in document order.
 * Each step builds a place string such as "Adapter 0, Slave 1", and every SimnetError names it.
 * Any reader may throw SimnetError; parseSimnet catches it at the top, so a result carries either
 * a network or the text of the first mistake.
 */
#include "SimnetParser.h"

#include "EncoderSimnet.h"
#include "ModuleModels.h"
#include "ModuleNumbers.h"
#include "SimnetAxes.h"
#include "SimnetReading.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// Either attribute may give the code, and when both are given they must agree: a model with a
// different productCode throws.
uint32_t productCodeOf(const pugi::xml_node& node, const std::string& place)
{
    const pugi::xml_attribute model = node.attribute("model");
    const pugi::xml_attribute code = node.attribute("productCode");
    if (!model && !code) throw SimnetError{place + ": neither model nor productCode"};
    std::optional<uint32_t> fromModel;
    if (model) {
        const ModuleModel* found = findModel(std::string(model.value()));
        if (!found) throw SimnetError{place + ": unknown model \"" + model.value() + "\""};
        fromModel = found->productCode;
    }
    // Dereferencing is sound here because without productCode the first check requires model, and
    // an unknown model has already thrown.
    if (!code) return *fromModel;
    const auto value = parseModuleInteger(code.value());
    // The int64 value is range-checked before the cast, so -1 or 0x100000000 is refused rather
    // than wrapped.
    if (!value || *value < 0 || *value > UINT32_MAX)
        throw SimnetError{place + ": productCode \"" + code.value() + "\" is not a 32-bit number"};
    if (fromModel && *fromModel != *value)
        throw SimnetError{place + ": productCode " + code.value() + " is not that of model " + model.value()};
    return static_cast<uint32_t>(*value);
}

// The product code is read first because defaultSlave builds the defaults from it; later
// attributes override those defaults, and a missing alias keeps the default one.
SlaveDescription readSlave(const pugi::xml_node& node, const std::string& place)
{
    checkSimnetAttributes(node, {"model", "productCode", "alias", "version", "name", "fault"}, place);
    SlaveDescription slave = defaultSlave(productCodeOf(node, place));
    slave.alias = static_cast<uint16_t>(readSimnetNumber(node, "alias", 0, UINT16_MAX, slave.alias, place));
    if (const pugi::xml_attribute version = node.attribute("version")) slave.firmwareVersion = version.value();
    if (const pugi::xml_attribute name = node.attribute("name")) slave.deviceName = name.value();
    if (const pugi::xml_attribute fault = node.attribute("fault")) {
        std::string unknown;
        const auto faults = SlaveFaults::parse(fault.value(), &unknown);
        if (!faults) throw SimnetError{place + ": unknown fault \"" + unknown + "\""};
        slave.faults = *faults;
    }
    readEncoderSignals(node, place, slave.encoders);
    readAxisSettings(node, place, slave.axes);
    return slave;
}

AdapterDescription readAdapter(const pugi::xml_node& node, size_t index)
{
    const std::string place = "Adapter " + std::to_string(index);
    checkSimnetAttributes(node, {"name"}, place);
    AdapterDescription adapter;
    adapter.name = node.attribute("name").as_string(("Virtual adapter " + std::to_string(index)).c_str());
    for (const pugi::xml_node& slave : node.children("Slave"))
        adapter.slaves.push_back(readSlave(slave, place + ", Slave " + std::to_string(adapter.slaves.size())));
    return adapter;
}

// Longer than any mailbox timeout a master would wait.
constexpr int64_t kMaxSdoRoundTripMs = 60000;

NetworkDescription readNetwork(const pugi::xml_node& root)
{
    if (std::strcmp(root.name(), "SimNetwork") != 0)
        throw SimnetError{std::string("the root element is \"") + root.name() + "\", not \"SimNetwork\""};
    NetworkDescription network;
    // The bound kMaxSdoRoundTripMs keeps the uint32_t cast lossless; without the attribute, the
    // NetworkDescription default stays.
    network.sdoRoundTripMs = static_cast<uint32_t>(readSimnetNumber(
        root, "sdoRoundTripMs", 0, kMaxSdoRoundTripMs, network.sdoRoundTripMs, "SimNetwork"));
    for (const pugi::xml_node& adapter : root.children("Adapter"))
        network.adapters.push_back(readAdapter(adapter, network.adapters.size()));
    return network;
}

} // namespace

SimnetParseResult parseSimnet(const std::string& xml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    // Syntax errors give a byte offset into the text, not a line number.
    if (!parsed)
        return {std::nullopt, std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset)};
    try {
        return {readNetwork(document.document_element()), std::string()};
    } catch (const SimnetError& error) {
        return {std::nullopt, error.text};
    }
}
