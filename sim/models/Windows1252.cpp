/*
 * Turns UTF-8 into single-byte Windows-1252 through GLib and copies names into fixed C buffers.
 * g_convert_with_fallback writes '?' for characters the code page lacks. If the conversion fails
 * outright, asciiOnly keeps the ASCII bytes and replaces every other byte.
 */
#include "Windows1252.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace {

// Text that is not even valid UTF-8 keeps its ASCII and loses the rest.
std::string asciiOnly(const std::string& text)
{
    std::string ascii;
    for (char c : text) ascii += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return ascii;
}

} // namespace

std::string toWindows1252(const std::string& utf8)
{
    gsize written = 0;
    gchar* converted = g_convert_with_fallback(utf8.data(), static_cast<gssize>(utf8.size()), "WINDOWS-1252",
                                               "UTF-8", "?", nullptr, &written, nullptr);
    if (!converted) return asciiOnly(utf8);
    std::string bytes(converted, written);
    g_free(converted);
    return bytes;
}

void copyToNameBuffer(const std::string& bytes, char* buffer, size_t bufferSize)
{
    if (bufferSize == 0) return;
    // For example, with bufferSize 8, ten bytes are cut to seven and the eighth byte holds the
    // terminator.
    const size_t length = std::min(bytes.size(), bufferSize - 1);
    std::memcpy(buffer, bytes.data(), length);
    buffer[length] = '\0';
}
