/*
 * Implements the platform differences with GLib calls, choosing the Windows or the other branch at
 * compile time. The three text conversions all go through one helper that converts between
 * fileNameEncoding() and UTF-8.
 */
#include "Platform.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cstring>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

std::optional<std::string> converted(const std::string& text, const char* to, const char* from)
{
    gsize written = 0;
    // g_convert returns null when the input holds a sequence that is invalid in the source
    // encoding or a character the target lacks. The result is built from the written count, so
    // zero bytes inside it are kept.
    gchar* bytes = g_convert(text.data(), static_cast<gssize>(text.size()), to, from, nullptr, &written, nullptr);
    if (!bytes) return std::nullopt;
    std::string result(bytes, written);
    g_free(bytes);
    return result;
}

} // namespace

std::string fileNameEncoding()
{
#ifdef _WIN32
    // Code page 1252, for example, gives "CP1252".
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
    return converted(utf8, fileNameEncoding().c_str(), "UTF-8");
}

std::optional<std::string> decodeFileName(const std::string& bytes)
{
    return converted(bytes, "UTF-8", fileNameEncoding().c_str());
}

std::string decodeLibraryText(const char* bytes, size_t maxLength)
{
    if (!bytes) return std::string();
    // strnlen stops at maxLength when the buffer has no zero byte, so reading ends at that length.
    const std::string raw(bytes, strnlen(bytes, maxLength));
    const std::string encoding = fileNameEncoding();
    if (const auto text = converted(raw, "UTF-8", encoding.c_str())) return *text;
    // Some byte has no character in the code page: decode byte by byte.
    std::string text;
    for (char byte : raw) text += converted(std::string(1, byte), "UTF-8", encoding.c_str()).value_or("\xEF\xBF\xBD");
    return text;
}

bool flushToDisk(FILE* file)
{
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool replaceFile(const std::string& source, const std::string& target)
{
#ifdef _WIN32
    // Windows refuses to rename onto an existing name, so the target is removed first. A failure
    // of that removal is ignored and shows up in the rename instead.
    g_remove(target.c_str());
#endif
    return g_rename(source.c_str(), target.c_str()) == 0;
}

int commandExitCode(int systemStatus)
{
#ifdef _WIN32
    return systemStatus;
#else
    return WIFEXITED(systemStatus) ? WEXITSTATUS(systemStatus) : -1;
#endif
}

} // namespace Platform
