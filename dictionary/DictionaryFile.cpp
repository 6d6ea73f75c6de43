/*
 * Reads the object dictionary file. The file is read whole and parsed in place with pugixml, the
 * first Slave whose ProductCode matches is picked, and each Object below an Objects element of it
 * becomes a DictionaryObject with its SubObjects. Each failure becomes a DictionaryLoad status:
 * NoFile, NotSupported, or Unusable with a reason naming the path and the entry. loadFailureText
 * turns the status into the message the windows show. Objects and sub-objects name their index and
 * access elements differently; EntryElements carries those names so that readEntry serves both
 * levels.
 */
#include "DictionaryFile.h"

#include "NumberText.h"
#include "TextFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Element text stays inside the element node: fewer nodes, a faster parse.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

bool named(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The element names of one level: an object's or a sub-object's.
struct EntryElements {
    const char* index;
    const char* access;
};
constexpr EntryElements kObjectElements = {"Index", "Flags"};
constexpr EntryElements kSubObjectElements = {"Subindex", "Flag"};

DictionaryEntry readEntry(const pugi::xml_node& node, const EntryElements& elements)
{
    DictionaryEntry entry;
    // child_value gives the empty text for an absent element, so missing optional texts leave
    // fields empty instead of failing.
    entry.index = node.child_value(elements.index);
    entry.name = node.child_value("Name");
    entry.access = node.child_value(elements.access);
    entry.defaultValue = node.child_value("Value");
    entry.type = node.child_value("Type");
    entry.bitSize = node.child_value("BitSize");
    for (const pugi::xml_node& text : node.children("Enum")) entry.enums.push_back(text.child_value());
    return entry;
}

// What is missing of an entry's required texts, or the empty text when nothing is.
std::string missingOf(const pugi::xml_node& node, const char* indexElement)
{
    // An index element that is present but empty counts as missing; Name only has to be present,
    // so an empty Name passes.
    if (!node.child(indexElement) || !*node.child_value(indexElement)) return indexElement;
    if (!node.child("Name")) return "Name";
    return std::string();
}

bool readObject(const pugi::xml_node& node, size_t number, DictionaryObject& object, std::string& reason)
{
    const std::string missing = missingOf(node, kObjectElements.index);
    if (!missing.empty()) {
        // A missing Name adds the object's Index text, e.g. object number 3 (6060) has no Name; a
        // missing Index gives object number 3 has no Index.
        reason = "object number " + std::to_string(number) +
                 (missing == "Name" ? " (" + std::string(node.child_value("Index")) + ")" : std::string()) +
                 " has no " + missing;
        return false;
    }
    object.entry = readEntry(node, kObjectElements);
    // Sub-objects are counted from 1 within their object, so the reason names them by position and
    // by the parent's index text.
    size_t subNumber = 0;
    for (const pugi::xml_node& sub : node.children("SubObject")) {
        ++subNumber;
        const std::string subMissing = missingOf(sub, kSubObjectElements.index);
        if (!subMissing.empty()) {
            reason = "sub-object number " + std::to_string(subNumber) + " of object " + object.entry.index +
                     " has no " + subMissing;
            return false;
        }
        object.subObjects.push_back(readEntry(sub, kSubObjectElements));
    }
    return true;
}

// The next node in document order below root, or an empty node after the last.
pugi::xml_node nextBelow(pugi::xml_node node, const pugi::xml_node& root)
{
    // Depth first: the first child, else the next sibling of the node or of its nearest ancestor
    // that has one, stopping at root so nodes past the Slave are never visited.
    if (node.first_child()) return node.first_child();
    while (node != root && !node.next_sibling()) node = node.parent();
    return node == root ? pugi::xml_node() : node.next_sibling();
}

pugi::xml_node slaveWithProduct(const pugi::xml_document& document, uint32_t productCode)
{
    for (const pugi::xml_node& slave : document.document_element().children("Slave"))
        if (int_(slave.child_value("ProductCode")) == static_cast<int64_t>(productCode)) return slave;
    return pugi::xml_node();
}

DictionaryLoad unusable(const std::string& reason)
{
    DictionaryLoad load;
    load.status = DictionaryLoad::Unusable;
    load.reason = reason;
    return load;
}

// The objects below one Slave element (each Object child of an Objects element, in document
// order). False, with the reason, when an entry lacks its index or name text.
bool readSlaveObjects(const pugi::xml_node& slave, std::vector<DictionaryObject>& objects, std::string& reason)
{
    size_t number = 0;
    // Every descendant is visited, not only direct children, so an Objects element may sit at any
    // depth below the Slave; objects read before a failure are dropped with the load.
    for (pugi::xml_node node = slave.first_child(); node; node = nextBelow(node, slave)) {
        if (!named(node, "Object") || !named(node.parent(), "Objects")) continue;
        objects.emplace_back();
        if (!readObject(node, ++number, objects.back(), reason)) return false;
    }
    return true;
}

} // namespace

DictionaryLoad loadDictionary(uint32_t productCode, const std::string& path)
{
    std::error_code ignored;
    // A missing or non-regular path is NoFile, without a reason; the error code keeps filesystem
    // errors from throwing.
    if (!std::filesystem::is_regular_file(path, ignored)) return DictionaryLoad{DictionaryLoad::NoFile, {}, {}};
    std::string text;
    if (!readWholeFile(path, text)) return unusable(path + " cannot be read");

    pugi::xml_document document;
    // In-place parsing leaves the document pointing into text, so text has to outlive document;
    // both live until the function returns.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(&text[0], text.size(), kParseOptions);
    if (!parsed)
        return unusable(path + " is not well-formed XML (line " + std::to_string(lineAtOffset(text, parsed.offset)) +
                        "): " + parsed.description());

    const pugi::xml_node slave = slaveWithProduct(document, productCode);
    // No matching Slave is NotSupported, again without a reason.
    if (!slave) return DictionaryLoad{DictionaryLoad::NotSupported, {}, {}};
    DictionaryLoad load;
    std::string reason;
    if (!readSlaveObjects(slave, load.objects, reason)) return unusable(path + ": " + reason);
    return load;
}

std::string loadFailureText(const DictionaryLoad& load)
{
    switch (load.status) {
    case DictionaryLoad::NoFile: return "You have to scan slave network!";
    case DictionaryLoad::NotSupported: return "Selected EtherCAT Slave is not supported!";
    case DictionaryLoad::Unusable: return load.reason;
    case DictionaryLoad::Loaded: break;
    }
    // Loaded gives the empty text.
    return std::string();
}
