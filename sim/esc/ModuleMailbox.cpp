/*
 * Turns the raw receive buffer into a call on the CoE or FoE server and wraps the reply as a whole
 * mailbox message. take checks the header, drops a repeated counter and brings the module up to
 * the clock's time before dispatching. message stamps each reply with the next send counter.
 */
#include "ModuleMailbox.h"

#include <optional>

namespace mailbox = ecat::mailbox;

std::vector<uint8_t> ModuleMailbox::take(const uint8_t* buffer, size_t receiveSize, size_t sendSize)
{
    // A silent module, or a buffer too small for a header, gets no reply at all.
    if (!module_.mailboxAnswers() || receiveSize < mailbox::kHeaderSize || sendSize < mailbox::kHeaderSize) return {};
    const uint16_t length = wordAt(buffer + mailbox::kLength);
    const uint8_t type = buffer[mailbox::kTypeAndCounter] & mailbox::kTypeMask;
    const uint8_t counter = (buffer[mailbox::kTypeAndCounter] >> mailbox::kCounterShift) & mailbox::kCounterMask;
    // The master sent this one again because it did not see the first one arrive.
    if (counter != 0 && counter == lastReceived_) return {};
    // Counter 0 never counts as a repeat, yet it still replaces the remembered one.
    lastReceived_ = counter;
    if (length > receiveSize - mailbox::kHeaderSize) return message(mailboxError(mailbox::kErrorInvalidSize));

    module_.advanceTo(clock_.nowMs());
    const uint8_t* data = buffer + mailbox::kHeaderSize;
    const size_t room = sendSize - mailbox::kHeaderSize;
    std::optional<MailboxReply> reply;
    switch (type) {
    case mailbox::kTypeCoE: reply = coe_.answer(data, length, room); break;
    // FoE's full packet size comes from the receive buffer, not from the send room.
    case mailbox::kTypeFoE: reply = foe_.answer(data, length, receiveSize - ecat::foe::kDataOverhead); break;
    default: reply = mailboxError(mailbox::kErrorUnsupportedProtocol); break;
    }
    return reply ? message(*reply) : std::vector<uint8_t>();
}

std::vector<uint8_t> ModuleMailbox::message(const MailboxReply& reply)
{
    // Cycles 1 to kLastCounter and wraps back to 1, so a reply never carries counter 0.
    lastSent_ = static_cast<uint8_t>(lastSent_ % mailbox::kLastCounter + 1);
    MailboxReply whole;
    whole.data.reserve(mailbox::kHeaderSize + reply.data.size());
    whole.word(static_cast<uint16_t>(reply.data.size()))
        .word(0) // address: the master
        .byte(0) // channel 0, lowest priority
        .byte(static_cast<uint8_t>(reply.type | lastSent_ << mailbox::kCounterShift))
        .bytes(reply.data.data(), reply.data.size());
    return whole.data;
}

void ModuleMailbox::reset()
{
    coe_.reset();
    foe_.reset();
    lastReceived_ = 0;
    lastSent_ = 0;
}
