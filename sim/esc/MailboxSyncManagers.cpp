/*
 * Runs sync managers 0 and 1 as mailbox buffers in the process RAM, gating the master's accesses
 * and acting after them. buffer reads where an active sync manager's buffer lies, and afterWrite
 * and afterRead set and clear the mailbox-full status bits. deliver hands a full SM0 to the
 * module, and post moves queued replies into an empty SM1, keeping the last one in lastPosted_ for
 * a repeat request.
 */
#include "MailboxSyncManagers.h"

#include <algorithm>

namespace reg = ecat::reg;
namespace sm = ecat::sm;

namespace {

constexpr int kReceive = 0; // SM0: the master writes
constexpr int kSend = 1;    // SM1: the master reads

bool overlaps(uint32_t address, uint16_t length, uint32_t first, uint32_t last)
{
    return length > 0 && address <= last && address + length - 1 >= first;
}

bool covers(uint32_t address, uint16_t length, uint32_t byte) { return overlaps(address, length, byte, byte); }

uint32_t registerOf(int n, size_t byte) { return reg::kSyncManagerBase + n * reg::kSyncManagerSize + byte; }

} // namespace

MailboxSyncManagers::MailboxSyncManagers(Registers& registers, std::vector<uint8_t>& ram, ModuleMailbox& module)
    : registers_(registers), ram_(ram), module_(module)
{
    // Starts stopped, so both sync managers are deactivated towards the PDI and the module is
    // reset.
    setRunning(false);
}

std::optional<MailboxSyncManagers::Buffer> MailboxSyncManagers::buffer(int n) const
{
    const uint8_t* registers = syncManager(n);
    const uint32_t start = registers[sm::kStart] | registers[sm::kStart + 1] << 8;
    const uint32_t length = registers[sm::kLength] | registers[sm::kLength + 1] << 8;
    const uint8_t direction = n == kReceive ? sm::kDirectionMasterWrites : sm::kDirectionMasterReads;
    // Active only while running, with a nonzero length, mailbox mode, the right direction, enabled
    // and not deactivated by the PDI.
    const bool active = running_ && length > 0 && (registers[sm::kControl] & sm::kModeMask) == sm::kModeMailbox &&
                        (registers[sm::kControl] & sm::kDirectionMask) == direction &&
                        (registers[sm::kActivate] & sm::kActivateEnable) &&
                        !(registers[sm::kPdiControl] & sm::kPdiDeactivate);
    // A buffer reaching outside the RAM counts as inactive, which keeps every later index into
    // ram_ in range.
    if (!active || start < reg::kProcessRamStart || start + length > reg::kProcessRamStart + ram_.size())
        return std::nullopt;
    return Buffer{start, start + length - 1};
}

void MailboxSyncManagers::setFull(int n, bool full)
{
    uint8_t& status = syncManager(n)[sm::kStatus];
    status = static_cast<uint8_t>(full ? status | sm::kStatusMailboxFull : status & ~sm::kStatusMailboxFull);
}

bool MailboxSyncManagers::mayRead(uint32_t address, uint16_t length) const
{
    const auto send = buffer(kSend);
    // Reading the send buffer is refused only while it is empty.
    return !send || !overlaps(address, length, send->first, send->last) || full(kSend);
}

bool MailboxSyncManagers::mayWrite(uint32_t address, uint16_t length) const
{
    const auto receive = buffer(kReceive);
    // Writing a full receive buffer is refused, and writing the send buffer always is.
    if (receive && overlaps(address, length, receive->first, receive->last) && full(kReceive)) return false;
    const auto send = buffer(kSend);
    return !send || !overlaps(address, length, send->first, send->last);
}

void MailboxSyncManagers::afterRead(uint32_t address, uint16_t length)
{
    const auto send = buffer(kSend);
    // Only the read covering the last byte empties SM1; then the next queued reply is posted and,
    // if none waits, a message in SM0 delivered.
    if (!send || !full(kSend) || !covers(address, length, send->last)) return;
    setFull(kSend, false);
    post();
    deliver();
}

void MailboxSyncManagers::afterWrite(uint32_t address, uint16_t length)
{
    for (int n : {kReceive, kSend}) {
        // A new start, length or control byte, or the sync manager switched off: a fresh buffer.
        const bool configured = overlaps(address, length, registerOf(n, sm::kStart), registerOf(n, sm::kControl));
        const bool switchedOff = covers(address, length, registerOf(n, sm::kActivate)) &&
                                 !(syncManager(n)[sm::kActivate] & sm::kActivateEnable);
        if (configured || switchedOff) clear(n);
    }
    // A write to SM1's activate byte may toggle the repeat request.
    if (covers(address, length, registerOf(kSend, sm::kActivate))) repeatIfRequested();
    const auto receive = buffer(kReceive);
    // Covering the last byte of SM0's buffer completes the master's message.
    if (receive && !full(kReceive) && covers(address, length, receive->last)) {
        setFull(kReceive, true);
        deliver();
    }
}

void MailboxSyncManagers::clear(int n)
{
    setFull(n, false);
    if (n == kSend) {
        replies_.clear();
        lastPosted_.clear();
    }
}

// The module takes the message when it has room for the reply: nothing still waiting.
void MailboxSyncManagers::deliver()
{
    const auto receive = buffer(kReceive);
    const auto send = buffer(kSend);
    // The module sees the whole receive buffer and gets the send buffer's size as its room.
    if (!receive || !send || !full(kReceive) || !replies_.empty()) return;
    const uint8_t* message = &ram_[receive->first - reg::kProcessRamStart];
    std::vector<uint8_t> reply =
        module_.take(message, receive->last - receive->first + 1, send->last - send->first + 1);
    setFull(kReceive, false);
    if (!reply.empty()) replies_.push_back(std::move(reply));
    post();
}

void MailboxSyncManagers::post()
{
    const auto send = buffer(kSend);
    if (!send || full(kSend) || replies_.empty()) return;
    lastPosted_ = std::move(replies_.front());
    replies_.pop_front();
    uint8_t* at = &ram_[send->first - reg::kProcessRamStart];
    // Zeroing first keeps a shorter reply from leaving an earlier one's bytes behind.
    std::fill(at, at + (send->last - send->first + 1), 0);
    std::copy(lastPosted_.begin(), lastPosted_.end(), at);
    setFull(kSend, true);
}

void MailboxSyncManagers::repeatIfRequested()
{
    uint8_t* registers = syncManager(kSend);
    const uint8_t requested = registers[sm::kActivate] & sm::kActivateRepeatRequest;
    // No change of the request bit since the last acknowledge means nothing to do.
    if (requested == (registers[sm::kPdiControl] & sm::kPdiRepeatAcknowledge)) return;
    const auto send = buffer(kSend);
    if (send && !lastPosted_.empty()) {
        // The last reply goes first again; clearing the full bit lets post write it over the
        // buffer.
        replies_.push_front(lastPosted_);
        setFull(kSend, false);
        post();
    }
    // The acknowledge follows the request even when there was nothing to repeat.
    registers[sm::kPdiControl] = static_cast<uint8_t>((registers[sm::kPdiControl] & ~sm::kPdiRepeatAcknowledge) |
                                                      requested);
}

void MailboxSyncManagers::setRunning(bool running)
{
    // Starting while running changes nothing; stopping always clears both buffers and resets the
    // module.
    if (running == running_ && running) return;
    running_ = running;
    for (int n : {kReceive, kSend}) {
        uint8_t& pdi = syncManager(n)[sm::kPdiControl];
        pdi = static_cast<uint8_t>(running ? pdi & ~sm::kPdiDeactivate : pdi | sm::kPdiDeactivate);
        clear(n);
    }
    if (!running) module_.reset();
}
