/*
 * Picks the code page for names passed to and from the device library, and converts names between
 * that page and UTF-8.
 */
#include "Platform.h"

#include <glibmm/convert.h>

#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

namespace Platform {

std::string fileNameEncoding()
{
#ifdef _WIN32
    return "CP" + std::to_string(GetACP());
#else
    return "WINDOWS-1252";
#endif
}

char pathSeparator()
{
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::optional<std::string> encodeFileName(const std::string& utf8)
{
    try {
        return Glib::convert(utf8, fileNameEncoding(), "UTF-8");
    } catch (const Glib::Error&) {
        return std::nullopt;
    }
}

std::string decodeLibraryText(const char* bytes, size_t maxLength)
{
    if (!bytes) return std::string();
    // The text ends at the first zero byte, or after maxLength bytes if none comes sooner.
    const std::string raw(bytes, strnlen(bytes, maxLength));
    const std::string encoding = fileNameEncoding();
    try {
        return Glib::convert(raw, "UTF-8", encoding);
    } catch (const Glib::Error&) {
    }
    // Some byte has no character in the code page: decode byte by byte.
    std::string text;
    // Each byte is decoded alone, so one undefined byte becomes a single U+FFFD and its neighbours
    // are kept.
    for (char byte : raw) {
        try {
            text += Glib::convert(std::string(1, byte), "UTF-8", encoding);
        } catch (const Glib::Error&) {
            text += "\xEF\xBF\xBD";
        }
    }
    return text;
}

} // namespace Platform
