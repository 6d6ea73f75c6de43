// Reading ESI documents: the builder's number reader and the element lookups that every
// step shares. Lookups that fail the run throw EsiError naming the element; the caller
// adds the file name.
#pragma once

#include "EsiError.h"

#include <pugixml.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>

// Hexadecimal when the text holds "#x" anywhere (every "#x" is dropped first), decimal
// otherwise; optional sign and white space around the number. Anything else throws EsiError.
int64_t str2int(const std::string& text);

// str2int of an element's text or an attribute's value; the error names the element.
int64_t numberOf(const pugi::xml_node& element);
int64_t numberOf(const pugi::xml_attribute& attribute, const pugi::xml_node& owner);

// The text of an element whose text the builder uses: an empty text ends the run.
std::string usedText(const pugi::xml_node& element);

// The first element, in document order, at the end of a path of child names below from.
pugi::xml_node firstOnPath(const pugi::xml_node& from, std::initializer_list<const char*> names);

// Where an element sits, for error messages: its path from the root, each step
// that has an Index, a Name or a Type child marked with that text (Object[#x1018]). A path
// deeper than any description keeps its first and last steps.
std::string describe(const pugi::xml_node& element);

// A text of the file as messages quote it: at most 200 characters, then "..." when cut, so
// that a message stays a line however large the text.
std::string excerpt(const std::string& text);

std::string upperCase(std::string text);
bool startsWithIgnoringCase(const std::string& text, const char* prefix);

// Appends a child element holding the text without the characters XML cannot carry; an
// empty text gives the short form <Name/>.
pugi::xml_node appendText(pugi::xml_node parent, const char* name, const std::string& text);

// The first element below root, in document order, for which found(element) holds; an
// empty node when there is none.
template <class Predicate>
pugi::xml_node findElementBelow(const pugi::xml_node& root, Predicate found)
{
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_element && found(node)) return node;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node != root) node = node.next_sibling();
    }
    return pugi::xml_node();
}

// Visits every element below root in document order.
template <class Visit>
void forEachElementBelow(const pugi::xml_node& root, Visit visit)
{
    findElementBelow(root, [&visit](const pugi::xml_node& element) {
        visit(element);
        return false;
    });
}

// True when the element has this name and its parent the parent name (Objects/Object).
bool isChildStep(const pugi::xml_node& element, const char* parentName, const char* name);
