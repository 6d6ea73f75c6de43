// One slave's mailbox as the master uses it: a message goes into sync manager 0 with the
// next counter, and the reply is read from sync manager 1 once the slave has put it there.
// A frame lost on the way out is sent again with the same counter, which the slave takes once;
// a reply whose frame was lost on the way back (the slave took it as read) is asked for again
// through the repeat request; replies already taken are known by their counter.
#pragma once

#include "Clock.h"
#include "EcatMaster.h"
#include "FrameExchange.h"

#include <cstdint>
#include <functional>
#include <vector>

// A message in the mailbox: its type and the data after the mailbox header.
struct MailboxMessage {
    uint8_t type = 0;
    std::vector<uint8_t> data;
};

struct MailboxCounts {
    uint64_t messages = 0;         // messages sent
    uint64_t repeatRequests = 0;   // replies asked for again
    uint64_t repeatedReplies = 0;  // replies that came a second time and were passed by
    uint64_t receiverFull = 0;     // writes that found the slave's receive mailbox still full
};

// What the master keeps of a slave's mailbox from one transfer to the next.
struct MailboxState {
    uint8_t lastSent = 0;     // counter of the last message sent, 1 to 7
    uint8_t lastReceived = 0; // counter of the last reply taken
    bool repeatBit = false;   // the repeat request bit as last written
    MailboxCounts counts;
};

enum class MailboxStatus {
    Ok,
    NoMailbox, // the slave has none, has it switched off (INIT), or does not answer at its address
    Timeout,   // no reply that the caller takes within the time limit
};

class SlaveMailbox {
public:
    // How long the master waits for a reply; real slaves answer within milliseconds, some
    // take a few hundred for a store they do before answering.
    static constexpr int64_t kReplyTimeoutMs = 1000;
    // Polls sent one right after the other before the master waits a millisecond between them.
    static constexpr int kQuickPolls = 20;

    SlaveMailbox(FrameExchange& exchange, Clock& clock, const WireSlave& slave, MailboxState& state)
        : exchange_(exchange), clock_(clock), slave_(slave), state_(state)
    {
    }

    // Bytes of data a message may carry each way.
    size_t sendRoom() const;
    size_t receiveRoom() const;

    // Sends the message, then reads replies until one that takes(reply) is true for comes,
    // passing by any other (an emergency, a late reply to an earlier transfer).
    MailboxStatus transact(const MailboxMessage& request, MailboxMessage& reply,
                           const std::function<bool(const MailboxMessage&)>& takes);

    // Sends a message that has no reply (the master's abort of a transfer).
    MailboxStatus send(const MailboxMessage& message);

    Clock& clock() { return clock_; }

private:
    // The message with the next counter, as the whole receive mailbox's buffer.
    std::vector<uint8_t> next(const MailboxMessage& message);
    // The reply in the bytes read, when it is one not taken before.
    bool decodeNew(const std::vector<uint8_t>& bytes, MailboxMessage& reply);
    // False when the request may not have reached the slave.
    bool requestRepeat();

    FrameExchange& exchange_;
    Clock& clock_;
    const WireSlave& slave_;
    MailboxState& state_;
};
