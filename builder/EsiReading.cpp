/*
 * Implements the number reading, path lookups and message helpers of EsiReading.h on top of
 * pugixml. A bad number surfaces as str2int's EsiError, and numberOf and usedText put describe's
 * path of the element in front of it. Every text a message quotes passes through excerpt, so a
 * message stays one line.
 */
#include "EsiReading.h"

#include "NumberText.h"
#include "XmlCharacters.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Messages stay a line: values are cut, and paths deeper than any description keep their
// first and last steps.
constexpr size_t kQuotedCharacters = 200;
constexpr size_t kFirstSteps = 4;
constexpr size_t kLastSteps = 12;

std::string withoutHexMarks(const std::string& text)
{
    std::string rest;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        // Each "#x" is skipped as a pair in a single pass: "#x1A00" becomes "1A00", but "##xx"
        // becomes "#x", because removing the inner pair leaves a new "#x" that is not looked at
        // again.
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
    // Depth first with backtracking: if the first Profile has no ChannelCount, later Profile
    // siblings are still tried. An empty name list returns from itself.
    for (const pugi::xml_node& child : from.children(*name)) {
        const pugi::xml_node found = firstOnPath(child, name + 1, end);
        if (found) return found;
    }
    return pugi::xml_node();
}

std::string quoted(const std::string& text) { return "\"" + excerpt(text) + "\""; }

// The text that tells one sibling from another in an error message.
std::string markOf(const pugi::xml_node& element)
{
    for (const char* key : {"Index", "Name", "Type"}) {
        const pugi::xml_node child = element.child(key);
        if (child && child.text().get()[0] != '\0') return "[" + excerpt(child.text().get()) + "]";
    }
    return std::string();
}

} // namespace

int64_t str2int(const std::string& text)
{
    const bool hex = text.find("#x") != std::string::npos;
    // For "#x1A00" the text "1A00" is read in base 16, giving 6656. A "#x" anywhere, as in "1#x0",
    // also selects base 16 and reads "10" as 16.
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
    std::vector<pugi::xml_node> steps;
    // The walk stops at the document node, which is not an element, so steps[0] is the element
    // itself and the last step is the root.
    for (pugi::xml_node step = element; step && step.type() == pugi::node_element; step = step.parent())
        steps.push_back(step);
    std::string path;
    for (size_t i = steps.size(); i-- > 0;) {
        if (i == kLastSteps - 1 && steps.size() > kFirstSteps + kLastSteps) path += "/...";
        // Keeps the four steps nearest the root and the twelve nearest the element. With 20 steps,
        // indices 15 to 12 are dropped and "/..." stands before index 11; with 16 or fewer steps
        // nothing is dropped.
        if (i >= kLastSteps && i < steps.size() - kFirstSteps) continue;
        path += "/" + excerpt(steps[i].name()) + markOf(steps[i]);
    }
    return path;
}

std::string excerpt(const std::string& text)
{
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue; // inside a UTF-8 sequence
        // The 201st character is cut at its lead byte, so a text of exactly 200 characters stays
        // whole and a multi-byte character is never split.
        if (characters++ == kQuotedCharacters) return text.substr(0, at) + "...";
    }
    return text;
}

std::string upperCase(std::string text)
{
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined
    // behaviour.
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
    const std::string kept = xmlCharactersOnly(text);
    if (!kept.empty()) child.text().set(kept.c_str());
    return child;
}

bool isChildStep(const pugi::xml_node& element, const char* parentName, const char* name)
{
    return std::strcmp(element.name(), name) == 0 && std::strcmp(element.parent().name(), parentName) == 0;
}
