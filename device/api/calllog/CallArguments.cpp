/*
 * Builds the argument text of one call: each typed method formats its value and passes it to
 * append. Append puts ", " only before the second and later arguments and returns the object, so
 * calls chain.
 */
#include "CallArguments.h"

#include <cstdio>

CallArguments& CallArguments::index(uint16_t objectIndex)
{
    char buffer[8];
    // Index 6656 prints as 0x1A00; eight bytes hold the six characters and the terminator.
    std::snprintf(buffer, sizeof buffer, "0x%04X", objectIndex);
    return append(buffer);
}

CallArguments& CallArguments::text(const char* bytes)
{
    if (!bytes) return append("NULL");
    std::string quoted = "\"";
    for (const char* p = bytes; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += *p;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            // A tab, for example, becomes \x09.
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += *p;
        }
    }
    return append(quoted + "\"");
}

CallArguments& CallArguments::real(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return append(buffer);
}

CallArguments& CallArguments::append(const std::string& argument)
{
    if (!text_.empty()) text_ += ", ";
    text_ += argument;
    return *this;
}
