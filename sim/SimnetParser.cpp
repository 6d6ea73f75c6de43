/*
 * Turns the text of simnet.xml into a NetworkDescription: a SimNetwork root with an optional SDO
 * round trip, Adapter children, and Slave children in position order. Each slave starts from its
 * model's defaults and takes only the attributes given, then its encoder and Axis children.
 * Problems are thrown as ParseError with their place, such as "Adapter 0, Slave 2", and
 * parseSimnet returns the first one as text.
 */
#include "SimnetParser.h"

#include "EncoderSimnet.h"
#include "ModelDefaults.h"
#include "SimnetAxes.h"
#include "StSlaveIdentify.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {

// A read error, with the place it was found.
struct ParseError {
    std::string text;
};

// The only attribute names a Slave or an Adapter element may carry; any other name is an error
// rather than ignored.
const char* const kSlaveAttributes[] = {"model", "productCode", "alias", "version", "name", "fault"};
const char* const kAdapterAttributes[] = {"name"};

// Decimal, or hexadecimal with a 0x prefix; blanks around the number; nothing else.
std::optional<uint64_t> parseUnsigned(std::string text, uint64_t max)
{
    // No sign is taken here. The prefix is stripped only when a digit follows it, so "0x" alone
    // fails on the x.
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, last - first + 1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.substr(2);
    }
    uint64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        // Checked before multiplying, so the value never passes max: with max 65535, "65536" fails
        // at its last digit, since 6553 is above (65535 - 6) / 10 = 6552.
        if (value > (max - digit) / base) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

template <size_t N>
void checkAttributes(const pugi::xml_node& node, const char* const (&known)[N], const std::string& place)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        bool found = false;
        for (const char* name : known) found = found || std::strcmp(attribute.name(), name) == 0;
        if (!found) throw ParseError{place + ": unknown attribute \"" + attribute.name() + "\""};
    }
}

uint32_t productCodeOf(const pugi::xml_node& node, const std::string& place)
{
    const pugi::xml_attribute model = node.attribute("model");
    const pugi::xml_attribute code = node.attribute("productCode");
    // A slave may give the model, the product code or both, and with both they must agree.
    if (!model && !code) throw ParseError{place + ": neither model nor productCode"};
    std::optional<uint32_t> fromModel;
    if (model) {
        const StSlaveIdentify models;
        const auto found = std::find(models.Name.begin(), models.Name.end(), model.value());
        if (found == models.Name.end()) throw ParseError{place + ": unknown model \"" + model.value() + "\""};
        fromModel = models.ProductCode[found - models.Name.begin()];
    }
    // With only a model, its product code is used; productCode alone is taken as written, even
    // when the model table does not list it.
    if (!code) return *fromModel;
    const auto value = parseUnsigned(code.value(), UINT32_MAX);
    if (!value) throw ParseError{place + ": productCode \"" + code.value() + "\" is not a 32-bit number"};
    if (fromModel && *fromModel != *value)
        throw ParseError{place + ": productCode " + code.value() + " is not that of model " + model.value()};
    return static_cast<uint32_t>(*value);
}

SlaveDescription readSlave(const pugi::xml_node& node, const std::string& place)
{
    checkAttributes(node, kSlaveAttributes, place);
    // Attribute names are checked first, then the product code is read, since the slave starts
    // from that model's defaults.
    SlaveDescription slave = defaultSlave(productCodeOf(node, place));
    if (const pugi::xml_attribute alias = node.attribute("alias")) {
        const auto value = parseUnsigned(alias.value(), UINT16_MAX);
        if (!value) throw ParseError{place + ": alias \"" + alias.value() + "\" is not a number from 0 to 65535"};
        slave.alias = static_cast<uint16_t>(*value);
    }
    if (const pugi::xml_attribute version = node.attribute("version")) slave.firmwareVersion = version.value();
    if (const pugi::xml_attribute name = node.attribute("name")) slave.deviceName = name.value();
    if (const pugi::xml_attribute fault = node.attribute("fault")) {
        std::string unknown;
        const auto faults = SlaveFaults::parse(fault.value(), &unknown);
        if (!faults) throw ParseError{place + ": unknown fault \"" + unknown + "\""};
        slave.faults = *faults;
    }
    // The encoder reader's text is thrown as it is, while the axis text gets this slave's place in
    // front.
    if (const std::string error = readEncoderSignals(node, place, slave.encoders); !error.empty())
        throw ParseError{error};
    const std::string axisError = readAxisSettings(node, slave.axes);
    if (!axisError.empty()) throw ParseError{place + ", " + axisError};
    return slave;
}

AdapterDescription readAdapter(const pugi::xml_node& node, size_t index)
{
    const std::string place = "Adapter " + std::to_string(index);
    checkAttributes(node, kAdapterAttributes, place);
    AdapterDescription adapter;
    // An adapter without a name is called "Virtual adapter" followed by its index.
    adapter.name = node.attribute("name").as_string(("Virtual adapter " + std::to_string(index)).c_str());
    for (const pugi::xml_node& slave : node.children("Slave"))
        adapter.slaves.push_back(readSlave(slave, place + ", Slave " + std::to_string(adapter.slaves.size())));
    return adapter;
}

// Longer than any mailbox timeout a master would wait.
constexpr uint64_t kMaxSdoRoundTripMs = 60000;

NetworkDescription readNetwork(const pugi::xml_node& root)
{
    if (std::strcmp(root.name(), "SimNetwork") != 0)
        throw ParseError{std::string("the root element is \"") + root.name() + "\", not \"SimNetwork\""};
    NetworkDescription network;
    // Without the attribute the round trip stays at kDefaultSdoRoundTripMs; when given, it must be
    // a whole number from 0 to kMaxSdoRoundTripMs.
    if (const pugi::xml_attribute roundTrip = root.attribute("sdoRoundTripMs")) {
        const auto value = parseUnsigned(roundTrip.value(), kMaxSdoRoundTripMs);
        if (!value)
            throw ParseError{std::string("SimNetwork: sdoRoundTripMs \"") + roundTrip.value() +
                             "\" is not a number of milliseconds from 0 to " + std::to_string(kMaxSdoRoundTripMs)};
        network.sdoRoundTripMs = static_cast<uint32_t>(*value);
    }
    // Only Adapter children are read; other elements under the root are not looked at.
    for (const pugi::xml_node& adapter : root.children("Adapter"))
        network.adapters.push_back(readAdapter(adapter, network.adapters.size()));
    return network;
}

} // namespace

SimnetParseResult parseSimnet(const std::string& xml)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    // Malformed XML is reported with pugixml's description and the byte offset where reading
    // stopped.
    if (!parsed)
        return {std::nullopt, std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset)};
    try {
        return {readNetwork(document.document_element()), std::string()};
    } catch (const ParseError& error) {
        return {std::nullopt, error.text};
    }
}
