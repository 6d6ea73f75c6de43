// Reading the text files the programs take in, and the texts they make of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The whole file at this UTF-8 path, byte for byte; false when it cannot be opened or read.
bool readWholeFile(const std::string& utf8Path, std::string& text);

// The line (from 1) that holds the byte at this offset; offsets outside the text count as
// its start or end. Parsers report where they stopped as an offset.
size_t lineAtOffset(const std::string& text, std::ptrdiff_t offset);

// The part of a file name before its first dot: the windows put their own extension after it,
// and the connect dialog compares it with the model name.
std::string fileTitle(const std::string& fileName);

// Appends the ISO 8859-1 character of this code in UTF-8.
void appendLatin1(std::string& utf8, unsigned char code);

// The word's bytes from the least significant up to the highest non-zero one, each as the
// ISO 8859-1 character of that code, in UTF-8. Zero bytes, which a text cannot hold, are
// left out. Devices hand short texts over in such words, first character lowest.
std::string latin1Text(uint32_t word);
