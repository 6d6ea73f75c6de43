// Our firmware image format: a 128-byte header naming the product and the version text the
// module reports after the update, then the payload. All numbers little-endian.
//
//   0   8  magic "KDXFWIMG"
//   8   4  format version, 1
//  12   4  product code
//  16  16  version text, zero padded (the module reports it in 0x100A)
//  32   4  payload length in bytes
//  36  32  SHA-256 of the payload
//  68  60  zero
// 128   …  payload
//
// A file without the magic is taken as a bare image: downloaded, version unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct FirmwareHeader {
    uint32_t productCode = 0;
    std::string version;
};

enum class FirmwareCheck {
    Bare,         // no header: the module takes it and keeps its version
    Valid,        // header and payload agree
    WrongProduct, // made for another module
    Corrupt,      // header present but payload length or digest differ
};

constexpr size_t kFirmwareHeaderSize = 128;
constexpr size_t kFirmwareVersionSize = 16;

// A complete image: header for the product and version, then the payload.
std::string makeFirmwareImage(uint32_t productCode, const std::string& version, const std::string& payload);

// What a module makes of the file's bytes; header is filled when one is present.
FirmwareCheck checkFirmwareImage(const std::string& bytes, uint32_t moduleProductCode, FirmwareHeader& header);
