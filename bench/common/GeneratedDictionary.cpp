/*
 * Rewrites a dictionary XML file so that one model's Objects element holds only generated entries:
 * it loads the built file, finds the model by product code, empties its objects, appends records
 * or single objects numbered from 0, and saves the result unformatted.
 */
#include "GeneratedDictionary.h"

#include <pugixml.hpp>

#include <cstdio>
#include <string>

namespace {

// Objects take the indices from 0x2000 on and start again after 0x4FFF, so that every one
// lies in the parameter range of the CiA 402 drives.
constexpr int kFirstIndex = 0x2000;
constexpr int kIndices = 0x3000;
constexpr int kRecordMembers = 4;

void addText(pugi::xml_node parent, const char* name, const std::string& value)
{
    parent.append_child(name).text().set(value.c_str());
}

std::string indexText(int number)
{
    char index[16];
    // The number wraps every 0x3000 objects: 5 gives "2005", and 0x3000 gives "2000" again.
    std::snprintf(index, sizeof index, "%04X", kFirstIndex + number % kIndices);
    return index;
}

void addRecord(pugi::xml_node objects, int number)
{
    const std::string index = indexText(number);
    pugi::xml_node record = objects.append_child("Object");
    addText(record, "Index", index);
    addText(record, "Name", "Generated record " + std::to_string(number));
    addText(record, "Flags", "RW");
    addText(record, "Value", ">4<");
    // Each record gets its own type name from its index, such as "DT2005".
    addText(record, "Type", "DT" + index);
    addText(record, "BitSize", "144");
    for (int member = 1; member <= kRecordMembers; ++member) {
        pugi::xml_node sub = record.append_child("SubObject");
        // The subindex text joins the index and a two-digit member number, such as "2005:01".
        addText(sub, "Subindex", index + ":0" + std::to_string(member));
        addText(sub, "Name", "Member " + std::to_string(member));
        addText(sub, "Flag", "RW");
        addText(sub, "Type", member == 1 ? "DTMode" : "UDINT");
        addText(sub, "BitSize", "32");
        addText(sub, "Value", "0x00000000(0)");
        if (member == 1)
            for (const char* label : {"0:\"Off\"", "1:\"On\"", "2:\"Automatic\""}) addText(sub, "Enum", label);
    }
}

void addSingleObject(pugi::xml_node objects, int number)
{
    pugi::xml_node object = objects.append_child("Object");
    addText(object, "Index", indexText(number));
    addText(object, "Name", "Generated object " + std::to_string(number));
    addText(object, "Flags", "RW");
    addText(object, "Value", "0x00000000(0)");
    addText(object, "Type", "UDINT");
    addText(object, "BitSize", "32");
}

} // namespace

bool writeGeneratedDictionary(const std::filesystem::path& built, const std::filesystem::path& target, int rows,
                              uint32_t productCode, GeneratedShape shape)
{
    pugi::xml_document document;
    if (!document.load_file(built.c_str())) return false;
    // The product code is matched as decimal text against each child's ProductCode value; with no
    // match the node is empty, and so is the Objects node taken from it.
    pugi::xml_node slave = document.document_element().find_child([productCode](const pugi::xml_node& node) {
        return std::string(node.child_value("ProductCode")) == std::to_string(productCode);
    });
    pugi::xml_node objects = slave.child("Objects");
    if (!objects) return false;
    while (objects.first_child()) objects.remove_child(objects.first_child());
    if (shape == GeneratedShape::Records)
        for (int number = 0; number < rows / (kRecordMembers + 1); ++number) addRecord(objects, number);
    else
        for (int number = 0; number < rows; ++number) addSingleObject(objects, number);
    // format_raw writes without indentation and format_no_declaration leaves out the XML
    // declaration.
    return document.save_file(target.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
}
