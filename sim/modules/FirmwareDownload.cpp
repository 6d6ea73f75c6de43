/*
 * Simulates a firmware download to one module. downloadFirmware reads the file named by the
 * utility's path bytes, rejects empty or oversized images, and checks that the module's mailbox
 * answers. It then advances the clock by the transfer time and hands the bytes to installFirmware.
 * installFirmware lets checkFirmwareImage classify the image and, only for a valid header, stores
 * the header's version in the slave.
 */
#include "FirmwareDownload.h"

#include "FirmwareImage.h"
#include "KdxResult.h"
#include "Platform.h"
#include "VirtualSlave.h"

#include <glib.h>

#include <cstdio>

namespace {

std::optional<std::string> readImage(const std::string& pathBytes)
{
    // Only the bytes before the first NUL form the path; with no NUL, find gives npos and substr
    // keeps the whole string.
    const auto path = Platform::decodeFileName(pathBytes.substr(0, pathBytes.find('\0')));
    if (!path) return std::nullopt;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path->c_str(), &contents, &length, nullptr)) return std::nullopt;
    std::string bytes(contents, length);
    g_free(contents);
    return bytes;
}

} // namespace

int16_t downloadFirmware(VirtualSlave& slave, Clock& clock, const std::string& pathBytes)
{
    const auto image = readImage(pathBytes);
    if (!image) return kKdxOpenFileFailed;
    if (image->empty() || image->size() > kMaxFirmwareSize) return kKdxIncorrectFileSize;
    if (!slave.mailboxAnswers()) return kKdxFoeRequestBootFailed;

    // Transfer time at 1000 bytes per ms, rounded down by integer division: a 2500-byte image
    // sleeps 2 ms, a 999-byte one 0 ms.
    clock.sleepMs(static_cast<int64_t>(image->size()) / kFirmwareBytesPerMs);
    return installFirmware(slave, *image) == FirmwareInstall::Installed ? kKdxOk : kKdxFoeFailed;
}

FirmwareInstall installFirmware(VirtualSlave& slave, const std::string& image)
{
    FirmwareHeader header;
    switch (checkFirmwareImage(image, slave.identity().productCode, header)) {
    case FirmwareCheck::Bare: return FirmwareInstall::Installed;
    case FirmwareCheck::WrongProduct: return FirmwareInstall::WrongProduct;
    case FirmwareCheck::Corrupt: return FirmwareInstall::Damaged;
    case FirmwareCheck::Valid: break;
    }
    std::string error;
    if (!slave.setFirmwareVersion(header.version, &error)) {
        std::fprintf(stderr, "KordaxMotion: the new firmware version is not kept: %s\n", error.c_str());
        return FirmwareInstall::NotKept;
    }
    return FirmwareInstall::Installed;
}
