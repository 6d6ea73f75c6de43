// The few differences between Windows and other systems: the encoding of file names handed
// to the device library, the decoding of the names it returns, and the path separator.
#pragma once

#include <optional>
#include <string>

namespace Platform {

// "CP<n>" of the ANSI code page on Windows, "WINDOWS-1252" elsewhere.
std::string fileNameEncoding();

// The separator appended to a folder name: a backslash on Windows, a slash elsewhere.
char pathSeparator();

// UTF-8 text in the file-name encoding, or nothing when a character does not fit.
std::optional<std::string> encodeFileName(const std::string& utf8);

// Bytes from the device library (up to the first zero byte) decoded from the ANSI code
// page; a byte the code page does not define becomes U+FFFD.
std::string decodeLibraryText(const char* bytes, size_t maxLength);

} // namespace Platform
