// The data types of one device description, found by name. A device can define thousands;
// one pass over its description makes every look-up cheap.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

class DataTypeIndex {
public:
    explicit DataTypeIndex(const pugi::xml_node& device);

    // The first DataType below the device whose Name is exactly this text, or an empty node.
    pugi::xml_node find(const std::string& name) const;

private:
    std::unordered_map<std::string_view, pugi::xml_node> byName_;
};
