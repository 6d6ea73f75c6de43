// Modules and adapters report their names as single-byte Windows-1252 text, the code page
// the utility decodes them with.
#pragma once

#include <string>

// UTF-8 text as Windows-1252 bytes; a character the code page lacks becomes "?".
std::string toWindows1252(const std::string& utf8);

// Writes bytes into a caller's buffer of bufferSize bytes: cut to bufferSize - 1 bytes and
// always zero-terminated.
void copyToNameBuffer(const std::string& bytes, char* buffer, size_t bufferSize);
