// The checksum word of a slave's SII image: a module computes it when it powers up with its
// alias in the image, and checks it when the master asks for a reload.
#pragma once

#include <cstdint>
#include <vector>

// CRC-8 of the configuration area (the first 14 bytes) of an image of at least 16 bytes.
uint8_t siiChecksum(const std::vector<uint8_t>& image);

// Puts the checksum of the configuration area into word 7.
void fixSiiChecksum(std::vector<uint8_t>& image);

// True when word 7 holds the checksum of the configuration area.
bool siiChecksumValid(const std::vector<uint8_t>& image);
