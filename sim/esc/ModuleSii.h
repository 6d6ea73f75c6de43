// The SII image a module powers up with: its model's image as the build made it, carrying
// this module's identity, station alias and name, with the checksum fixed.
#pragma once

#include "SlaveIdentity.h"

#include <cstdint>
#include <vector>

// A product code outside the model list takes the first model's image; its identity is its own.
std::vector<uint8_t> moduleSiiImage(const SlaveIdentity& identity, uint16_t alias);

// The image with that identity, alias and name (the string the general category names).
std::vector<uint8_t> personalizedSii(const std::vector<uint8_t>& modelImage, const SlaveIdentity& identity,
                                     uint16_t alias);
