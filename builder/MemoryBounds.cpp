#include "MemoryBounds.h"

#include "EsiError.h"
#include "EsiReading.h"

#include <algorithm>
#include <cstring>

namespace {

// A parsed element is a node of 64 bytes, an attribute 40 (pugixml on 64-bit systems); the
// text stays in the parsed buffer.
constexpr size_t kNodeBytes = 64;
constexpr size_t kAttributeBytes = 40;
constexpr size_t kParseAllowance = 32 << 20;

// An element of tempupload or pdo is two nodes (element and text), its name and its text.
constexpr size_t kTreeElementBytes = 160;
// More than twice what the largest PDO lists that makers publish are counted at: 14 MB for a
// 3.8 MB description of measuring terminals.
constexpr size_t kNetworkFilesAllowance = 32 << 20;

size_t countChildren(const pugi::xml_node& parent, const char* name)
{
    const auto children = parent.children(name);
    return static_cast<size_t>(std::distance(children.begin(), children.end()));
}

// The PDO's elements, and the texts that its copy takes along.
size_t pdoCost(const pugi::xml_node& pdo)
{
    size_t textBytes = 0;
    forEachElementBelow(pdo, [&textBytes](const pugi::xml_node& element) {
        textBytes += std::strlen(element.text().get());
    });
    const size_t elements = 5 + countChildren(pdo, "Exclude") + 6 * countChildren(pdo, "Entry");
    return elements * kTreeElementBytes + textBytes;
}

} // namespace

void checkParseCost(const std::string& name, const std::string& text)
{
    size_t nodes = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
        if (at + 1 == text.size() || text[at + 1] != '/') ++nodes;
    const size_t attributes = static_cast<size_t>(std::count(text.begin(), text.end(), '='));
    if (nodes * kNodeBytes + attributes * kAttributeBytes > 2 * text.size() + kParseAllowance)
        throw EsiError(name + ": too many elements and attributes for a description of " + std::to_string(text.size()) +
                       " bytes");
}

size_t networkFilesCost(const pugi::xml_node& device)
{
    // A sync manager: itself, Index, Direction, WatchdogMode; an op mode: itself, Desc,
    // AssignActivate (and the Desc text). A PDO goes to each file at most once: Mandatory,
    // Fixed, Default, Index, Name, its Exclude elements, and six elements for each entry.
    const pugi::xml_node dc = device.child("Dc");
    size_t cost = (4 * countChildren(device, "Sm") + 3 * countChildren(dc, "OpMode")) * kTreeElementBytes;
    for (const pugi::xml_node& opMode : dc.children("OpMode")) cost += std::strlen(opMode.child("Desc").text().get());
    for (const char* list : {"RxPdo", "TxPdo"})
        for (const pugi::xml_node& pdo : device.children(list)) cost += 2 * pdoCost(pdo);
    return cost;
}

size_t networkFilesAllowance(size_t inputBytes) { return kNetworkFilesAllowance + inputBytes; }
