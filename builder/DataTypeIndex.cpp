/*
 * Builds a map from type name to DataType in one walk of the device, so each find is a single hash
 * look-up.
 */
#include "DataTypeIndex.h"

#include "EsiReading.h"

#include <cstring>

DataTypeIndex::DataTypeIndex(const pugi::xml_node& device)
{
    forEachElementBelow(device, [this](const pugi::xml_node& element) {
        if (std::strcmp(element.name(), "DataType") != 0) return;
        // Emplace keeps the first element for a repeated name. The keys view the document's text,
        // so the document must outlive the index.
        for (const pugi::xml_node& name : element.children("Name")) byName_.emplace(name.text().get(), element);
    });
}

pugi::xml_node DataTypeIndex::find(const std::string& name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? pugi::xml_node() : found->second;
}
