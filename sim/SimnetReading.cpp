/*
 * Shared helpers for reading simnet.xml attributes: a signed integer parser, a range-checked
 * number reader that throws SimnetError with the place, and a check that refuses attribute names
 * outside a given list.
 */
#include "SimnetReading.h"

#include "NumberText.h"

#include <cstring>

std::optional<int64_t> parseSimnetInteger(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t\r\n");
    std::string digits = text.substr(first, last - first + 1);
    const bool negative = digits[0] == '-';
    if (digits[0] == '-' || digits[0] == '+') digits.erase(0, 1);
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    if (digits.empty()) return std::nullopt;
    // Collected as a negative number, whose range reaches one further than the positive one.
    int64_t value = 0;
    for (char c : digits) {
        const int digit = digitValue(c);
        // A character whose digitValue is not below the base stops the parse, and the bound is
        // checked before multiplying, so the value never goes past INT64_MIN.
        if (digit >= base || value < (INT64_MIN + digit) / base) return std::nullopt;
        value = value * base - digit;
    }
    // Example: "-9223372036854775808" is accepted as INT64_MIN, while the same digits without a
    // sign have no positive counterpart and give nothing.
    if (negative) return value;
    if (value == INT64_MIN) return std::nullopt;
    return -value;
}

int64_t readSimnetNumber(const pugi::xml_node& node, const char* name, int64_t min, int64_t max, int64_t missing,
                         const std::string& place)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    // A missing attribute gives the missing value unchecked, so it need not lie between min and
    // max.
    if (!attribute) return missing;
    const auto value = parseSimnetInteger(attribute.value());
    if (!value || *value < min || *value > max)
        throw SimnetError{place + ": " + name + " \"" + attribute.value() + "\" is not a number from " +
                          std::to_string(min) + " to " + std::to_string(max)};
    return *value;
}

void checkSimnetAttributes(const pugi::xml_node& node, std::initializer_list<const char*> known,
                           const std::string& place)
{
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        bool found = false;
        for (const char* name : known) found = found || std::strcmp(attribute.name(), name) == 0;
        if (!found) throw SimnetError{place + ": unknown attribute \"" + attribute.name() + "\""};
    }
}
