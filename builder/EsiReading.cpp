#include "EsiReading.h"

#include "NumberText.h"

#include <cctype>
#include <cstring>

namespace {

std::string withoutHexMarks(const std::string& text)
{
    std::string rest;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text.compare(pos, 2, "#x") == 0) {
            ++pos;
            continue;
        }
        rest += text[pos];
    }
    return rest;
}

pugi::xml_node firstOnPath(const pugi::xml_node& from, const char* const* name, const char* const* end)
{
    if (name == end) return from;
    for (const pugi::xml_node& child : from.children(*name)) {
        const pugi::xml_node found = firstOnPath(child, name + 1, end);
        if (found) return found;
    }
    return pugi::xml_node();
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The text that tells one sibling from another in an error message.
std::string markOf(const pugi::xml_node& element)
{
    for (const char* key : {"Index", "Name", "Type"}) {
        const pugi::xml_node child = element.child(key);
        if (child && child.text().get()[0] != '\0') return std::string("[") + child.text().get() + "]";
    }
    return std::string();
}

} // namespace

int64_t str2int(const std::string& text)
{
    const bool hex = text.find("#x") != std::string::npos;
    const auto value = readExactInteger(hex ? withoutHexMarks(text) : text, hex ? 16 : 10);
    if (!value) throw EsiError(quoted(text) + " is not a number");
    return *value;
}

int64_t numberOf(const pugi::xml_node& element)
{
    try {
        return str2int(element.text().get());
    } catch (const EsiError& error) {
        throw EsiError(describe(element) + ": " + error.what());
    }
}

int64_t numberOf(const pugi::xml_attribute& attribute, const pugi::xml_node& owner)
{
    try {
        return str2int(attribute.value());
    } catch (const EsiError& error) {
        throw EsiError(describe(owner) + " attribute " + attribute.name() + ": " + error.what());
    }
}

std::string usedText(const pugi::xml_node& element)
{
    const char* text = element.text().get();
    if (text[0] == '\0') throw EsiError(describe(element) + ": empty text");
    return text;
}

pugi::xml_node firstOnPath(const pugi::xml_node& from, std::initializer_list<const char*> names)
{
    return firstOnPath(from, names.begin(), names.end());
}

std::string describe(const pugi::xml_node& element)
{
    std::string path;
    for (pugi::xml_node step = element; step && step.type() == pugi::node_element; step = step.parent())
        path = "/" + std::string(step.name()) + markOf(step) + path;
    return path;
}

std::string upperCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return text.size() >= length && upperCase(text.substr(0, length)) == upperCase(prefix);
}

pugi::xml_node appendText(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node child = parent.append_child(name);
    if (!text.empty()) child.text().set(text.c_str());
    return child;
}

bool isChildStep(const pugi::xml_node& element, const char* parentName, const char* name)
{
    return std::strcmp(element.name(), name) == 0 && std::strcmp(element.parent().name(), parentName) == 0;
}
