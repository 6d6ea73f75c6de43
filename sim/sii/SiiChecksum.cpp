/*
 * Computes a CRC-8 over an SII image's configuration area, most significant bit first, and writes
 * or checks it in the low byte of the checksum word, whose high byte must be zero.
 */
#include "SiiChecksum.h"

#include "EcatWire.h"

namespace {

constexpr size_t kChecksumByte = 2 * ecat::sii::word::kChecksum;

} // namespace

uint8_t siiChecksum(const std::vector<uint8_t>& image)
{
    uint8_t crc = ecat::sii::kChecksumInitial;
    for (size_t i = 0; i < ecat::sii::kChecksumBytes && i < image.size(); ++i) {
        crc ^= image[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ ecat::sii::kChecksumPolynomial : crc << 1);
    }
    return crc;
}

void fixSiiChecksum(std::vector<uint8_t>& image)
{
    // An image too short to hold the checksum word is left unchanged.
    if (image.size() < kChecksumByte + 2) return;
    image[kChecksumByte] = siiChecksum(image);
    image[kChecksumByte + 1] = 0;
}

bool siiChecksumValid(const std::vector<uint8_t>& image)
{
    return image.size() >= kChecksumByte + 2 && image[kChecksumByte] == siiChecksum(image) &&
           image[kChecksumByte + 1] == 0;
}
