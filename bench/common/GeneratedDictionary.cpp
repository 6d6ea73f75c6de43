#include "GeneratedDictionary.h"

#include "StSlaveIdentify.h"

#include <pugixml.hpp>

#include <cstdio>
#include <string>

namespace {

void addText(pugi::xml_node parent, const char* name, const std::string& value)
{
    parent.append_child(name).text().set(value.c_str());
}

void addRecord(pugi::xml_node objects, int number)
{
    char index[16];
    std::snprintf(index, sizeof index, "%04X", 0x2000 + number);
    pugi::xml_node record = objects.append_child("Object");
    addText(record, "Index", index);
    addText(record, "Name", "Generated record " + std::to_string(number));
    addText(record, "Flags", "RW");
    addText(record, "Value", ">4<");
    addText(record, "Type", std::string("DT") + index);
    addText(record, "BitSize", "144");
    for (int member = 1; member <= 4; ++member) {
        pugi::xml_node sub = record.append_child("SubObject");
        addText(sub, "Subindex", std::string(index) + ":0" + std::to_string(member));
        addText(sub, "Name", "Member " + std::to_string(member));
        addText(sub, "Flag", "RW");
        addText(sub, "Type", member == 1 ? "DTMode" : "UDINT");
        addText(sub, "BitSize", "32");
        addText(sub, "Value", "0x00000000(0)");
        if (member == 1)
            for (const char* label : {"0:\"Off\"", "1:\"On\"", "2:\"Automatic\""}) addText(sub, "Enum", label);
    }
}

} // namespace

bool writeGeneratedDictionary(const std::filesystem::path& built, const std::filesystem::path& target, int rows)
{
    pugi::xml_document document;
    if (!document.load_file(built.c_str())) return false;
    pugi::xml_node slave = document.document_element().find_child([](const pugi::xml_node& node) {
        return std::string(node.child_value("ProductCode")) == std::to_string(kProductQX3257);
    });
    pugi::xml_node objects = slave.child("Objects");
    if (!objects) return false;
    while (objects.first_child()) objects.remove_child(objects.first_child());
    for (int number = 0; number < rows / 5; ++number) addRecord(objects, number);
    return document.save_file(target.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
}
