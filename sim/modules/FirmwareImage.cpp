/*
 * Writes and reads the firmware image header. makeFirmwareImage fills a zeroed header through
 * putUint32 and a SHA-256 of the payload. checkFirmwareImage reads the same offsets (8, 12, 16,
 * 32, 36) back with getUint32 to decide how a module treats the bytes.
 */
#include "FirmwareImage.h"

#include <glib.h>

#include <cstring>

namespace {

constexpr char kMagic[8] = {'K', 'D', 'X', 'F', 'W', 'I', 'M', 'G'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kDigestSize = 32;

void putUint32(std::string& out, size_t at, uint32_t value)
{
    // Little-endian: byte at holds the lowest 8 bits, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t getUint32(const std::string& in, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

std::string sha256(const std::string& data)
{
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(data.data()), static_cast<gssize>(data.size()));
    guint8 digest[kDigestSize];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

} // namespace

std::string makeFirmwareImage(uint32_t productCode, const std::string& version, const std::string& payload)
{
    std::string image(kFirmwareHeaderSize, '\0');
    std::memcpy(&image[0], kMagic, sizeof kMagic);
    putUint32(image, 8, kFormatVersion);
    putUint32(image, 12, productCode);
    // A version longer than 16 bytes is cut to 16; a shorter one leaves the rest of the field
    // zero, which is where the reader finds its end.
    image.replace(16, std::min(version.size(), kFirmwareVersionSize), version.substr(0, kFirmwareVersionSize));
    putUint32(image, 32, static_cast<uint32_t>(payload.size()));
    image.replace(36, kDigestSize, sha256(payload));
    return image + payload;
}

FirmwareCheck checkFirmwareImage(const std::string& bytes, uint32_t moduleProductCode, FirmwareHeader& header)
{
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return FirmwareCheck::Bare;
    // Magic present but too short for a full header, or another format version, counts as corrupt
    // rather than bare.
    if (bytes.size() < kFirmwareHeaderSize || getUint32(bytes, 8) != kFormatVersion) return FirmwareCheck::Corrupt;
    header.productCode = getUint32(bytes, 12);
    const std::string versionField = bytes.substr(16, kFirmwareVersionSize);
    header.version = versionField.substr(0, versionField.find('\0'));
    // The product is checked before length and digest, so an image for another module is refused
    // as WrongProduct even when its payload is damaged.
    if (header.productCode != moduleProductCode) return FirmwareCheck::WrongProduct;
    const std::string payload = bytes.substr(kFirmwareHeaderSize);
    if (getUint32(bytes, 32) != payload.size() || bytes.compare(36, kDigestSize, sha256(payload)) != 0)
        return FirmwareCheck::Corrupt;
    return FirmwareCheck::Valid;
}
