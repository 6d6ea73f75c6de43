/*
 * Writes and reads parameter files. For Save, isSavedRow picks the tree rows to read, savedEntry
 * splits a row's index text into index and subindex and pairs them with the byte size and the read
 * value, and parameterFileText builds EcatNetworkInfo/Slave/Objects from the entries;
 * parameterFileName derives the .sdocfg path. For Load, loadParameterFile reads the file whole and
 * readParameterFile checks it step by step, returning Refused with the message box text at the
 * first failure, or the entries in file order. kObjectChildren fixes the child names and their
 * order for both directions.
 */
#include "ParameterFile.h"

#include "NumberText.h"
#include "Platform.h"
#include "StSlaveIdentify.h"
#include "TextFile.h"
#include "XmlText.h"

#include <glibmm/miscutils.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The four children of an Object, in the order written.
const char* const kObjectChildren[] = {"Index", "SubIndex", "Size", "SdovalueDec"};

// Shown alone for a wrong root, and as the first line of every other invalid-file message.
const char* const kInvalidFile = "Invalid File!";

ParameterFileLoad refused(const std::string& message)
{
    ParameterFileLoad load;
    load.status = ParameterFileLoad::Refused;
    load.message = message;
    return load;
}

ParameterFileLoad invalid(const std::string& reason) { return refused(std::string(kInvalidFile) + "\n" + reason); }

// The model's name, or the file's text with the number it reads as.
std::string productNameOf(const std::string& productText)
{
    // The text is read as a number and cut to 32 bits before the model table is asked for a name.
    const auto code = static_cast<uint32_t>(int_(productText));
    const std::string name = modelName(code);
    if (!name.empty()) return name;
    char hex[16];
    // When the table has no name, e.g. 3215443 gives 3215443 / 0x311053.
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(code));
    return productText + " / " + hex;
}

size_t elementCount(const pugi::xml_node& parent)
{
    size_t count = 0;
    // Only element nodes count, so the single-root check ignores any other top-level node.
    for (const pugi::xml_node& child : parent.children())
        if (child.type() == pugi::node_element) ++count;
    return count;
}

// The Object children of every Objects child of the Slave; false with the reason when one
// lacks a child.
bool readEntries(const pugi::xml_node& slave, std::vector<ParameterEntry>& entries, std::string& reason)
{
    size_t number = 0;
    // Objects from every Objects child are numbered as one run, so the number in the reason counts
    // across them.
    for (const pugi::xml_node& objects : slave.children("Objects"))
        for (const pugi::xml_node& object : objects.children("Object")) {
            ++number;
            // A child has to exist but may be empty; its text is kept as it stands, unchecked.
            for (const char* child : kObjectChildren)
                if (!object.child(child)) {
                    reason = "Object number " + std::to_string(number) + " has no " + child + ".";
                    return false;
                }
            entries.push_back({object.child_value("Index"), object.child_value("SubIndex"),
                               object.child_value("Size"), object.child_value("SdovalueDec")});
        }
    return true;
}

} // namespace

bool isSavedRow(const SdoRow& row)
{
    const std::string& value = valueText(row);
    // A value text holding ( is taken as a read number, one holding : as an enumeration text; any
    // other text is not saved.
    const bool numberOrEnum = value.find('(') != std::string::npos || value.find(':') != std::string::npos;
    return row.access == "RW" && numberOrEnum && addressOf(row.index).valid;
}

ParameterEntry savedEntry(const SdoRow& row, uint32_t value)
{
    const size_t colon = row.index.find(':');
    // An index without a colon is an object row and gets subindex 0; 6060:01 gives index 6060 and
    // subindex 01.
    const std::string subIndex = colon == std::string::npos ? "0" : row.index.substr(colon + 1);
    return {row.index.substr(0, colon), subIndex, std::to_string(sizeInBytes(row.size)), std::to_string(value)};
}

std::string parameterFileText(uint32_t productCode, uint32_t revision, const std::vector<ParameterEntry>& entries)
{
    pugi::xml_document document;
    pugi::xml_node slave = document.append_child("EcatNetworkInfo").append_child("Slave");
    slave.append_child("VendorID").text().set(std::to_string(kVendorId).c_str());
    slave.append_child("ProductCode").text().set(std::to_string(productCode).c_str());
    slave.append_child("RevisionNo").text().set(std::to_string(revision).c_str());
    pugi::xml_node objects = slave.append_child("Objects");
    for (const ParameterEntry& entry : entries) {
        pugi::xml_node object = objects.append_child("Object");
        const std::string* texts[] = {&entry.index, &entry.subIndex, &entry.size, &entry.value};
        // texts lines up with kObjectChildren, so the children come out in the order the reader
        // checks.
        for (size_t i = 0; i < std::size(kObjectChildren); ++i)
            object.append_child(kObjectChildren[i]).text().set(texts[i]->c_str());
    }
    return xmlToAsciiText(document);
}

std::string parameterFileName(const std::string& chosenPath)
{
    const std::string name = Glib::path_get_basename(chosenPath);
    return Glib::path_get_dirname(chosenPath) + Platform::pathSeparator() + fileTitle(name) +
           ".sdocfg";
}

ParameterFileLoad loadParameterFile(const std::string& path, uint32_t productCode)
{
    std::error_code ignored;
    // Any failure to reach the file is reported as an invalid file naming its path.
    if (!std::filesystem::is_regular_file(path, ignored)) return invalid(path + " is not a file.");
    std::string text;
    if (!readWholeFile(path, text)) return invalid(path + " cannot be read.");
    return readParameterFile(text, productCode);
}

ParameterFileLoad readParameterFile(const std::string& text, uint32_t productCode)
{
    pugi::xml_document document;
    // Unlike the dictionary file, the text is copied into the document, since text is const here.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        return invalid("The file is not well-formed XML (line " + std::to_string(lineAtOffset(text, parsed.offset)) +
                       "): " + parsed.description() + ".");
    // More than one top-level element is refused here instead of reading only the first.
    if (elementCount(document) != 1) return invalid("The file is not well-formed XML: more than one root element.");
    // A wrong root gets the bare message, with no reason line.
    if (std::string(document.document_element().name()) != "EcatNetworkInfo") return refused(kInvalidFile);

    const pugi::xml_node slave = document.document_element().child("Slave");
    if (!slave) return invalid("The file has no Slave.");
    const std::string productText = slave.child_value("ProductCode");
    if (productText.empty()) return invalid("The Slave has no ProductCode.");
    // Compared as text, so a file whose ProductCode reads 03215443 is refused for the product
    // 3215443.
    if (productText != std::to_string(productCode))
        return refused("Mismatch modules!\nThis file if for Product: " + productNameOf(productText));

    ParameterFileLoad load;
    std::string reason;
    // The first Object lacking a child fails the whole load; no entries read before it are
    // returned.
    if (!readEntries(slave, load.entries, reason)) return invalid(reason);
    return load;
}
