// What the readers of simnet.xml share: its numbers, the attributes an element may carry,
// and the error that names the place of a mistake.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

struct SimnetError {
    std::string text;
};

// The attribute's value from min to max, or missing when the element has no such attribute.
// Throws SimnetError: "<place>: <name> "<text>" is not a number from <min> to <max>".
int64_t readSimnetNumber(const pugi::xml_node& node, const char* name, int64_t min, int64_t max, int64_t missing,
                         const std::string& place);

// Throws SimnetError for an attribute not in the list, which catches misspelt names.
void checkSimnetAttributes(const pugi::xml_node& node, std::initializer_list<const char*> known,
                           const std::string& place);
