/*
 * Shared checks for simnet.xml elements: bounded numbers read through parseModuleInteger, and
 * attribute names matched against a list. Both throw SimnetError prefixed with the caller's place.
 */
#include "SimnetReading.h"

#include "ModuleNumbers.h"

#include <cstring>

int64_t readSimnetNumber(const pugi::xml_node& node, const char* name, int64_t min, int64_t max, int64_t missing,
                         const std::string& place)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return missing;
    const auto value = parseModuleInteger(attribute.value());
    if (!value || *value < min || *value > max)
        throw SimnetError{place + ": " + name + " \"" + attribute.value() + "\" is not a number from " +
                          std::to_string(min) + " to " + std::to_string(max)};
    return *value;
}

void checkSimnetAttributes(const pugi::xml_node& node, std::initializer_list<const char*> known,
                           const std::string& place)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        bool found = false;
        // The match is exact and case-sensitive, so "Alias" is refused where "alias" is known.
        for (const char* name : known) found = found || std::strcmp(attribute.name(), name) == 0;
        if (!found) throw SimnetError{place + ": unknown attribute \"" + attribute.name() + "\""};
    }
}
