/*
 * Runs the FoE write of a firmware image as a small state machine. A write request resets it and
 * enters Receiving, and each DATA packet must number one past the last. The first packet shorter
 * than packetSize ends the transfer and switches to Checking with a BUSY reply. The master's
 * repeat of that last packet then triggers the install, and each ERR reply resets to Idle,
 * discarding the image.
 */
#include "FoeServer.h"

#include "FirmwareDownload.h"

namespace foe = ecat::foe;

namespace {

MailboxReply foeMessage(uint8_t opcode, uint32_t field)
{
    return MailboxReply{ecat::mailbox::kTypeFoE, {}}.byte(opcode).byte(0).doubleWord(field);
}

// BUSY while the image is checked; the two words say how far along (done of entire).
constexpr uint16_t kBusyDone = 0;
constexpr uint16_t kBusyEntire = 100;

} // namespace

void FoeServer::reset()
{
    stage_ = Stage::Idle;
    image_.clear();
    // Releases the image's memory, not just its contents.
    image_.shrink_to_fit();
    packet_ = 0;
}

std::optional<MailboxReply> FoeServer::answer(const uint8_t* message, size_t size, size_t packetSize)
{
    if (size < foe::kHeaderSize) return mailboxError(ecat::mailbox::kErrorSizeTooShort);
    const uint8_t opcode = message[0];
    const uint32_t field = doubleWordAt(message + 2);
    switch (opcode) {
    case foe::kWriteRequest:
        reset();
        stage_ = Stage::Receiving;
        return foeMessage(foe::kAck, 0);
    case foe::kData: return data(field, message + foe::kHeaderSize, size - foe::kHeaderSize, packetSize);
    // The master's error ends the transfer and gets no reply.
    case foe::kError: reset(); return std::nullopt;
    case foe::kReadRequest: return error(foe::kErrorNotFound, "not found");
    default: return error(foe::kErrorIllegal, "unexpected packet");
    }
}

std::optional<MailboxReply> FoeServer::data(uint32_t packet, const uint8_t* bytes, size_t count, size_t packetSize)
{
    // A repeat of the last packet while Checking asks for the verdict; it is not new data.
    if (stage_ == Stage::Checking && packet == packet_) return verdict();
    if (stage_ != Stage::Receiving) return error(foe::kErrorIllegal, "no write request");
    if (packet != packet_ + 1) return error(foe::kErrorPacketNumber, "packet number wrong");
    if (image_.size() + count > kMaxFirmwareSize) return error(foe::kErrorDiskFull, "image too large");
    image_.append(reinterpret_cast<const char*>(bytes), count);
    packet_ = packet;
    // A full-size packet means more follow; the first must be packet 1, since a write request sets
    // packet_ to 0.
    if (count >= packetSize) return foeMessage(foe::kAck, packet);
    stage_ = Stage::Checking;
    return MailboxReply{ecat::mailbox::kTypeFoE, {}}.byte(foe::kBusy).byte(0).word(kBusyDone).word(kBusyEntire);
}

MailboxReply FoeServer::verdict()
{
    const uint32_t last = packet_;
    const FirmwareInstall installed = installFirmware(module_, image_);
    switch (installed) {
    case FirmwareInstall::Installed: reset(); return foeMessage(foe::kAck, last);
    case FirmwareInstall::WrongProduct: return error(foe::kErrorIllegal, "image for another product");
    case FirmwareInstall::Damaged: return error(foe::kErrorProgram, "image damaged");
    case FirmwareInstall::NotKept: break;
    }
    // NotKept reaches here through the break.
    return error(foe::kErrorNotDefined, "version not kept");
}

MailboxReply FoeServer::error(uint32_t code, const std::string& text)
{
    reset();
    return foeMessage(foe::kError, code).bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
