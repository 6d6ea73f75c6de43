// A message the module posts into its send mailbox: the mailbox type and the data after the
// mailbox header, which the module's mailbox gives its header and counter.
#pragma once

#include "EcatWire.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct MailboxReply {
    uint8_t type = 0;
    std::vector<uint8_t> data;

    MailboxReply& byte(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    MailboxReply& word(uint16_t value) { return byte(static_cast<uint8_t>(value)).byte(static_cast<uint8_t>(value >> 8)); }
    MailboxReply& doubleWord(uint32_t value)
    {
        return word(static_cast<uint16_t>(value)).word(static_cast<uint16_t>(value >> 16));
    }
    MailboxReply& bytes(const uint8_t* first, size_t count)
    {
        data.insert(data.end(), first, first + count);
        return *this;
    }
};

// The little-endian number at a message's bytes.
inline uint16_t wordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
inline uint32_t doubleWordAt(const uint8_t* bytes) { return wordAt(bytes) | static_cast<uint32_t>(wordAt(bytes + 2)) << 16; }

// A mailbox error reply (type 0) with that detail.
inline MailboxReply mailboxError(uint16_t detail)
{
    return MailboxReply{ecat::mailbox::kTypeError, {}}.word(ecat::mailbox::kErrorService).word(detail);
}
