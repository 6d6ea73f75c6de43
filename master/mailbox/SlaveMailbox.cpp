/*
 * Frames mailbox messages for one slave and carries them to it and back. next lays a message into
 * the receive mailbox's buffer with the next counter. transact writes that buffer in the same
 * frames that poll sync manager 1's registers and the send mailbox, and decodeNew sorts out new
 * replies from repeated ones. requestRepeat toggles the repeat bit when a reply may have been read
 * out of a frame that was lost. The counters and the repeat bit live in the shared MailboxState,
 * so every transfer with one slave must use the same state.
 */
#include "SlaveMailbox.h"

#include <stdexcept>

namespace reg = ecat::reg;
namespace sm = ecat::sm;
namespace mailbox = ecat::mailbox;

namespace {

// Sync manager 1 holds the slave's send mailbox, where its replies wait to be read.
constexpr int kSendSyncManager = 1;

// Register address of byte `byte` in sync manager n's block; for n = 1 and byte 0 it is
// kSyncManagerBase + kSyncManagerSize.
uint16_t syncManagerRegister(int n, size_t byte)
{
    return static_cast<uint16_t>(reg::kSyncManagerBase + n * reg::kSyncManagerSize + byte);
}

// The slave's send mailbox runs: enabled by the master, not deactivated by the slave.
bool running(const Datagram& syncManager)
{
    return (syncManager.data[sm::kActivate] & sm::kActivateEnable) &&
           !(syncManager.data[sm::kPdiControl] & sm::kPdiDeactivate);
}

} // namespace

// The size is reduced by the mailbox header, and is zero when the slave's mailbox is no bigger
// than the header; transact and send take zero as no mailbox.
size_t SlaveMailbox::sendRoom() const
{
    const size_t size = slave_.sii.mailboxOutSize;
    return size > mailbox::kHeaderSize ? size - mailbox::kHeaderSize : 0;
}

size_t SlaveMailbox::receiveRoom() const
{
    const size_t size = slave_.sii.mailboxInSize;
    return size > mailbox::kHeaderSize ? size - mailbox::kHeaderSize : 0;
}

std::vector<uint8_t> SlaveMailbox::next(const MailboxMessage& message)
{
    if (message.data.size() > sendRoom()) throw std::logic_error("mailbox message beyond the slave's mailbox");
    // The counter cycles from 1 to kLastCounter and never sends 0: from lastSent 0 the first
    // message gets 1, and from kLastCounter it wraps back to 1.
    state_.lastSent = static_cast<uint8_t>(state_.lastSent % mailbox::kLastCounter + 1);
    ++state_.counts.messages;
    const uint8_t counter = state_.lastSent;
    // The message always fills the buffer to its full length, so the write reaches the mailbox's
    // last byte, which is what makes the slave see the mailbox as full.
    std::vector<uint8_t> bytes(slave_.sii.mailboxOutSize, 0);
    // The data length goes in little-endian, low byte first.
    bytes[mailbox::kLength] = static_cast<uint8_t>(message.data.size());
    bytes[mailbox::kLength + 1] = static_cast<uint8_t>(message.data.size() >> 8);
    bytes[mailbox::kTypeAndCounter] = static_cast<uint8_t>(message.type | counter << mailbox::kCounterShift);
    std::copy(message.data.begin(), message.data.end(), bytes.begin() + mailbox::kHeaderSize);
    return bytes;
}

bool SlaveMailbox::decodeNew(const std::vector<uint8_t>& bytes, MailboxMessage& reply)
{
    // Too few bytes for a header, or a length beyond what was read, means there is no reply to
    // decode.
    if (bytes.size() < mailbox::kHeaderSize) return false;
    const size_t length = bytes[mailbox::kLength] | bytes[mailbox::kLength + 1] << 8;
    if (length > bytes.size() - mailbox::kHeaderSize) return false;
    const uint8_t counter = (bytes[mailbox::kTypeAndCounter] >> mailbox::kCounterShift) & mailbox::kCounterMask;
    // Counter 0 never counts as a repeat. A reply with the same counter as the last one taken was
    // already seen, for example when it is posted again after a repeat request, so it is skipped.
    // lastReceived moves on even when the caller's takes later turns the reply down.
    if (counter != 0 && counter == state_.lastReceived) {
        ++state_.counts.repeatedReplies;
        return false;
    }
    state_.lastReceived = counter;
    reply.type = bytes[mailbox::kTypeAndCounter] & mailbox::kTypeMask;
    reply.data.assign(bytes.begin() + mailbox::kHeaderSize,
                      bytes.begin() + static_cast<std::ptrdiff_t>(mailbox::kHeaderSize + length));
    return true;
}

MailboxStatus SlaveMailbox::transact(const MailboxMessage& request, MailboxMessage& reply,
                                     const std::function<bool(const MailboxMessage&)>& takes)
{
    // This check runs before next(), so a slave without a mailbox uses up no counter.
    if (sendRoom() == 0 || receiveRoom() == 0) return MailboxStatus::NoMailbox;
    const uint16_t station = slave_.station;
    // The write is built once, so every resend carries the same counter and the slave takes the
    // message only once.
    const Datagram write = fpwr(station, slave_.sii.mailboxOutStart, next(request));
    const Datagram poll[] = {fprd(station, syncManagerRegister(kSendSyncManager, 0), reg::kSyncManagerSize),
                             fprd(station, slave_.sii.mailboxInStart, slave_.sii.mailboxInSize)};

    // The message goes out with the first poll: a slave that answers at once is read in the
    // same frame.
    bool written = false;
    bool repeatPending = false; // asked for, not yet acknowledged by the slave
    // A frame that came back only when sent again, or not at all, may have had an earlier
    // copy read the reply, which the slave then holds as read.
    bool replyMayBeLost = false;
    const int64_t deadline = clock_.nowMs() + kReplyTimeoutMs;
    // The write rides along with the polls until its working counter shows the slave took it.
    // After that, only the two reads go out.
    for (int polls = 0;; ++polls) {
        std::vector<Datagram> frame;
        if (!written) frame.push_back(write);
        frame.insert(frame.end(), std::begin(poll), std::end(poll));
        int sends = 0;
        const bool back = exchange_.exchange(frame, &sends);
        // If the frame did not come back, or came back only after a resend, an earlier copy may
        // have read the reply, and the slave then holds that reply as already read.
        if (!back || sends > 1) replyMayBeLost = true;
        if (back) {
            // These reads are found from the frame's end because the write is at its front only
            // until it has been taken.
            const Datagram& syncManager = frame[frame.size() - 2];
            const Datagram& read = frame.back();
            if (syncManager.workingCounter != 1 || !running(syncManager)) return MailboxStatus::NoMailbox;
            // repeatBit follows what the slave's register shows. A repeat is still pending while
            // that bit differs from the slave's repeat acknowledge bit.
            state_.repeatBit = (syncManager.data[sm::kActivate] & sm::kActivateRepeatRequest) != 0;
            repeatPending = state_.repeatBit != ((syncManager.data[sm::kPdiControl] & sm::kPdiRepeatAcknowledge) != 0);
            if (!written) {
                // A working counter other than 1 means the slave's receive mailbox is still full,
                // so the same write goes out again with the next poll.
                written = frame.front().workingCounter == 1;
                if (!written) ++state_.counts.receiverFull;
            }
            // A working counter of 1 means the read did get the mailbox's contents, so no reply
            // has been lost, whether or not the caller takes it.
            if (read.workingCounter == 1) {
                replyMayBeLost = false;
                if (decodeNew(read.data, reply) && takes(reply)) return MailboxStatus::Ok;
            }
        }
        // The master asks for a repeat only once its message is in and no earlier request is open.
        // If the repeat request's own frame fails, the flag stays set so it is tried again on a
        // later poll.
        if (replyMayBeLost && written && !repeatPending) replyMayBeLost = !requestRepeat();
        if (clock_.nowMs() >= deadline) return MailboxStatus::Timeout;
        // The first kQuickPolls polls go out back to back; after that the loop waits 1 ms between
        // polls until the deadline.
        if (polls >= kQuickPolls) clock_.sleepMs(1);
    }
}

// Only the write goes out, retried until the slave takes it or the time runs out; nothing is read
// back.
MailboxStatus SlaveMailbox::send(const MailboxMessage& message)
{
    if (sendRoom() == 0 || receiveRoom() == 0) return MailboxStatus::NoMailbox;
    const Datagram write = fpwr(slave_.station, slave_.sii.mailboxOutStart, next(message));
    const int64_t deadline = clock_.nowMs() + kReplyTimeoutMs;
    for (int polls = 0;; ++polls) {
        std::vector<Datagram> frame{write};
        if (exchange_.exchange(frame) && frame[0].workingCounter == 1) return MailboxStatus::Ok;
        if (clock_.nowMs() >= deadline) return MailboxStatus::Timeout;
        if (polls >= kQuickPolls) clock_.sleepMs(1);
    }
}

bool SlaveMailbox::requestRepeat()
{
    // The slave posts its last reply again when the bit differs from its acknowledgement; the
    // bit is toggled from what the slave's register showed last.
    state_.repeatBit = !state_.repeatBit;
    ++state_.counts.repeatRequests;
    // The enable bit is written along with the repeat bit, so the write keeps the mailbox switched
    // on.
    const auto activate =
        static_cast<uint8_t>(sm::kActivateEnable | (state_.repeatBit ? sm::kActivateRepeatRequest : 0));
    std::vector<Datagram> frame{fpwr(slave_.station, syncManagerRegister(kSendSyncManager, sm::kActivate), {activate})};
    return exchange_.exchange(frame);
}
