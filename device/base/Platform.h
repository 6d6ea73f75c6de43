// The few differences between Windows and other systems, and the one place that tells them
// apart: the encoding of file names handed to the device library, the decoding of the names
// it returns, the path separator, how a file reaches the disk and replaces another, what a
// finished command's status means, and how a shared library shows its functions.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace Platform {

// "CP<n>" of the ANSI code page on Windows, "WINDOWS-1252" elsewhere.
std::string fileNameEncoding();

// The separator appended to a folder name: a backslash on Windows, a slash elsewhere.
char pathSeparator();

// UTF-8 text in the file-name encoding, or nothing when a character does not fit.
std::optional<std::string> encodeFileName(const std::string& utf8);

// A file name in the file-name encoding as UTF-8, the encoding GLib opens files with; nothing
// when the bytes are not text of that encoding.
std::optional<std::string> decodeFileName(const std::string& bytes);

// Bytes from the device library (up to the first zero byte) decoded from the ANSI code
// page; a byte the code page does not define becomes U+FFFD.
std::string decodeLibraryText(const char* bytes, size_t maxLength);

// Flushes the stream and asks the system to put the file's bytes on the disk.
bool flushToDisk(FILE* file);

// Renames source onto target, replacing any target (Windows renames only onto a free name).
// False with errno set when it fails.
bool replaceFile(const std::string& source, const std::string& target);

// The exit code of a command from the status that std::system returned; -1 when the
// command did not end normally.
int commandExitCode(int systemStatus);

} // namespace Platform

// Marks the functions that a shared library shows to its loader, as its own build sees them
// (PLATFORM_EXPORT) and as a program linking it sees them (PLATFORM_IMPORT).
#if defined(_WIN32)
#define PLATFORM_EXPORT __declspec(dllexport)
#define PLATFORM_IMPORT __declspec(dllimport)
#else
#define PLATFORM_EXPORT __attribute__((visibility("default")))
#define PLATFORM_IMPORT __attribute__((visibility("default")))
#endif
