// A firmware download over FoE to one module: the file is read, sent at about 1 MB/s of
// network time, and checked by the module, which reports the image's version afterwards.
#pragma once

#include "Clock.h"

#include <cstdint>
#include <string>

class VirtualSlave;

constexpr size_t kMaxFirmwareSize = 16 * 1024 * 1024;
constexpr int64_t kFirmwareBytesPerMs = 1000; // about 1 MB/s

// pathBytes: the full path as the utility passes it, in the platform's file-name encoding.
int16_t downloadFirmware(VirtualSlave& slave, Clock& clock, const std::string& pathBytes);

// What the module makes of an image that arrived whole, on any path: a bare image or one of
// our format for this module is installed (the latter's version then reported); the others
// are refused, leaving the module as it was.
enum class FirmwareInstall { Installed, WrongProduct, Damaged, NotKept };
FirmwareInstall installFirmware(VirtualSlave& slave, const std::string& image);
