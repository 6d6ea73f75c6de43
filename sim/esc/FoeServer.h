// A module's FoE server: it takes a file written to it (write request, DATA packets as large
// as its receive mailbox allows, the last one shorter) as a firmware image. Once the last
// packet is in, it answers BUSY while it checks the image, and the master's repeat of that
// packet gets the verdict: ACK when installed, ERR when refused.
#pragma once

#include "MailboxReply.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <optional>
#include <string>

class FoeServer {
public:
    explicit FoeServer(VirtualSlave& module) : module_(module) {}

    // The reply to an FoE message (the data after the mailbox header), whose DATA packets
    // carry packetSize bytes but the last; nothing when none is due.
    std::optional<MailboxReply> answer(const uint8_t* data, size_t size, size_t packetSize);
    void reset();

private:
    enum class Stage { Idle, Receiving, Checking };

    std::optional<MailboxReply> data(uint32_t packet, const uint8_t* bytes, size_t count, size_t packetSize);
    MailboxReply verdict();
    MailboxReply error(uint32_t code, const std::string& text);

    VirtualSlave& module_;
    Stage stage_ = Stage::Idle;
    std::string image_;
    uint32_t packet_ = 0; // the last packet taken
};
