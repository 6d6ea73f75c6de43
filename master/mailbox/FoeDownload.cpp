/*
 * Reads a firmware file and streams it to a slave with FoE write and data requests over its
 * mailbox. writeFirmware sizes each data packet to the mailbox send room less the FoE header. It
 * sends the write request with the file name cut to that size, then sends numbered packets and
 * waits for each acknowledgment, resending on BUSY within a time limit. isFoeAnswer decides which
 * mailbox replies count as answers, and reportRefusal prints why a slave refused.
 */
#include "FoeDownload.h"

#include "KdxResult.h"
#include "Platform.h"
#include "TextFile.h"

#include <cstdio>
#include <filesystem>

namespace foe = ecat::foe;

namespace {

// How long a slave may keep answering BUSY to one packet.
constexpr int64_t kBusyLimitMs = 10000;
// The wait before resending a packet that the slave answered with BUSY.
constexpr int64_t kBusyPauseMs = 1;

uint32_t doubleWordAt(const uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

MailboxMessage foeMessage(uint8_t opcode, uint32_t field, const char* bytes, size_t count)
{
    // FoE header: the opcode and a reserved byte, then the 32-bit field little-endian (0 for the
    // write request, the packet number for data, the error code for an error), then the payload.
    MailboxMessage message{ecat::mailbox::kTypeFoE, {opcode, 0}};
    for (int n = 0; n < 4; ++n) message.data.push_back(static_cast<uint8_t>(field >> (8 * n)));
    message.data.insert(message.data.end(), bytes, bytes + count);
    return message;
}

bool isFoeAnswer(const MailboxMessage& message)
{
    // A mailbox error message is taken as an answer too, so the caller sees it and reports it.
    if (message.type == ecat::mailbox::kTypeError) return true;
    if (message.type != ecat::mailbox::kTypeFoE || message.data.size() < foe::kHeaderSize) return false;
    const uint8_t opcode = message.data[0];
    return opcode == foe::kAck || opcode == foe::kBusy || opcode == foe::kError;
}

void reportRefusal(const MailboxMessage& reply)
{
    if (reply.type == ecat::mailbox::kTypeError) {
        std::fprintf(stderr, "KordaxMotion: the firmware download met a mailbox error\n");
        return;
    }
    // The text after the FoE header is the slave's message; the error code is the double word
    // after the opcode and the reserved byte.
    const std::string text(reply.data.begin() + foe::kHeaderSize, reply.data.end());
    std::fprintf(stderr, "KordaxMotion: the slave refused the firmware: FoE error 0x%04X %s\n",
                 doubleWordAt(reply.data.data() + 2), text.c_str());
}

} // namespace

int16_t readFirmwareFile(const std::string& pathBytes, std::string& image)
{
    // The path is cut at the first NUL in the caller's buffer, then decoded from the platform's
    // file-name encoding.
    const auto path = Platform::decodeFileName(pathBytes.substr(0, pathBytes.find('\0')));
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) return kKdxOpenFileFailed;
    const auto size = std::filesystem::file_size(*path, error);
    if (error) return kKdxOpenFileFailed;
    // The size is checked both before reading and on the bytes actually read.
    if (size == 0 || size > kMaximumFirmwareFile) return kKdxIncorrectFileSize;
    if (!readWholeFile(*path, image)) return kKdxOpenFileFailed;
    return image.empty() || image.size() > kMaximumFirmwareFile ? kKdxIncorrectFileSize : kKdxOk;
}

int16_t writeFirmware(SlaveMailbox& mailbox, const std::string& fileName, const std::string& image)
{
    // A send room no larger than the header leaves no space for data, so this is reported like an
    // unanswered write request.
    if (mailbox.sendRoom() <= foe::kHeaderSize) return kKdxFoeRequestBootFailed;
    const size_t packetSize = mailbox.sendRoom() - foe::kHeaderSize;
    MailboxMessage reply;
    // The name is cut to packetSize, so the write request fits the mailbox like any data packet.
    const std::string name = fileName.substr(0, packetSize);
    if (mailbox.transact(foeMessage(foe::kWriteRequest, 0, name.data(), name.size()), reply, isFoeAnswer) !=
        MailboxStatus::Ok)
        return kKdxFoeRequestBootFailed;
    if (reply.type != ecat::mailbox::kTypeFoE || reply.data[0] != foe::kAck) {
        reportRefusal(reply);
        return kKdxFoeFailed;
    }

    size_t sent = 0;
    int64_t busySince = -1;
    // Packets count from 1. For example, 1000 bytes with packetSize 400 go as 400, 400 and 200,
    // and the short packet is the last. With 800 bytes, a third, empty packet ends the transfer.
    for (uint32_t packet = 1;;) {
        const size_t count = std::min(packetSize, image.size() - sent);
        if (mailbox.transact(foeMessage(foe::kData, packet, image.data() + sent, count), reply, isFoeAnswer) !=
            MailboxStatus::Ok)
            return kKdxFoeFailed;
        if (reply.type == ecat::mailbox::kTypeFoE && reply.data[0] == foe::kBusy) {
            const int64_t now = mailbox.clock().nowMs();
            // busySince marks the first BUSY for this packet. The same packet is resent until the
            // slave takes it, or until BUSY has lasted past kBusyLimitMs.
            if (busySince < 0) busySince = now;
            if (now - busySince > kBusyLimitMs) return kKdxFoeFailed;
            mailbox.clock().sleepMs(kBusyPauseMs);
            continue;
        }
        // Any answer other than BUSY resets the busy timer for the next packet.
        busySince = -1;
        if (reply.type != ecat::mailbox::kTypeFoE || reply.data[0] != foe::kAck) {
            reportRefusal(reply);
            return kKdxFoeFailed;
        }
        // An acknowledgment of another packet number ends the transfer, and an FoE error is sent
        // to the slave.
        if (doubleWordAt(reply.data.data() + 2) != packet) {
            mailbox.send(foeMessage(foe::kError, foe::kErrorPacketNumber, nullptr, 0));
            return kKdxFoeFailed;
        }
        sent += count;
        // A packet shorter than packetSize is the last; a full packet always needs another after
        // it, even an empty one.
        if (count < packetSize) return kKdxOk;
        ++packet;
    }
}
