/*
 * Drives the wire master over a LinkPort to a chain of virtual modules, for tests that exercise
 * mailbox traffic. scan opens the master on a new port and keeps one MailboxState per slave found.
 * It must run before mailbox, read, write, download and upload, which build a SlaveMailbox for one
 * position from the master's exchange, the clock, that slave and its state, and wrap it in an
 * SdoClient for a single transfer. twin makes standalone virtual slaves to compare results
 * against. messagesSent and counts look back at the traffic recorded on the port and in the
 * states.
 */
#include "MailboxLink.h"

#include "EtherCatFrame.h"
#include "KdxResult.h"
#include "SdoCalls.h"

uint32_t MailboxLink::scan()
{
    auto owned = std::make_unique<LinkPort>(chain);
    // The master takes ownership of the port, and link keeps a plain pointer to it for inspecting
    // sent frames.
    link = owned.get();
    uint32_t count = 0xDEAD;
    EXPECT_EQ(master.open(std::move(owned), count), kKdxOk);
    // Each scan starts every position with fresh mailbox state, sized to the slave count the open
    // reported.
    states.assign(count, MailboxState());
    return count;
}

VirtualSlave& MailboxLink::twin(const SlaveDescription& description)
{
    // The twin's index in twins keeps each key distinct.
    const SlaveKey key{9, static_cast<uint32_t>(twins.size()), description.productCode};
    twins.push_back(std::make_unique<VirtualSlave>(description, key, store));
    // Each twin starts in PreOp at the current clock time.
    twins.back()->requestState(ecat::al::kStatePreOp, clock.nowMs());
    return *twins.back();
}

SlaveMailbox MailboxLink::mailbox(uint32_t position)
{
    const WireSlave* slave = nullptr;
    EXPECT_EQ(master.slaveAt(position, slave), kKdxOk);
    // states.at throws for a position beyond the last scan's count.
    return SlaveMailbox(master.exchange(), clock, *slave, states.at(position));
}

int16_t MailboxLink::read(uint32_t position, uint16_t index, uint8_t subindex, uint16_t size, uint8_t* data,
                          uint32_t& abortCode)
{
    SlaveMailbox channel = mailbox(position);
    SdoClient client(channel);
    const WireSlave* slave = nullptr;
    master.slaveAt(position, slave);
    // The upload is shaped by the slave's SII CoE details, which is why the slave record is looked
    // up again.
    return readSdo(client, slave->sii.coeDetails, index, subindex, size, data, abortCode);
}

int16_t MailboxLink::write(uint32_t position, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                           uint32_t& abortCode)
{
    SlaveMailbox channel = mailbox(position);
    SdoClient client(channel);
    return writeSdo(client, index, subindex, size, value, abortCode);
}

int16_t MailboxLink::download(uint32_t position, uint16_t index, uint8_t subindex, const std::vector<uint8_t>& bytes)
{
    SlaveMailbox channel = mailbox(position);
    SdoClient client(channel);
    uint32_t abortCode = 0;
    const int16_t result = client.download(index, subindex, bytes, true, abortCode);
    EXPECT_EQ(abortCode, 0u);
    return result;
}

std::vector<uint8_t> MailboxLink::upload(uint32_t position, uint16_t index, uint8_t subindex)
{
    SlaveMailbox channel = mailbox(position);
    SdoClient client(channel);
    std::vector<uint8_t> bytes;
    uint32_t abortCode = 0;
    EXPECT_EQ(client.upload(index, subindex, false, bytes, abortCode), kKdxOk);
    return bytes;
}

std::vector<std::vector<uint8_t>> MailboxLink::messagesSent(size_t fromFrame) const
{
    std::vector<std::vector<uint8_t>> messages;
    // Frames that fail to decode are skipped. From the rest, only FPWR datagrams at address 0x1000
    // are kept, in send order.
    for (size_t n = fromFrame; n < link->sentFrames.size(); ++n) {
        const auto datagrams = decodeFrame(link->sentFrames[n]);
        if (!datagrams) continue;
        for (const Datagram& datagram : *datagrams)
            if (datagram.command == ecat::Command::FPWR && datagram.ado == 0x1000) messages.push_back(datagram.data);
    }
    return messages;
}

MailboxCounts MailboxLink::counts() const
{
    MailboxCounts all;
    // Adds up the counters of every position into one total.
    for (const MailboxState& state : states) {
        all.messages += state.counts.messages;
        all.repeatRequests += state.counts.repeatRequests;
        all.repeatedReplies += state.counts.repeatedReplies;
        all.receiverFull += state.counts.receiverFull;
    }
    return all;
}

DictionaryCell textCell(size_t bytes, EntryAccess access)
{
    DictionaryCell cell;
    // A text cell of n bytes is 8 * n bits wide and starts as n zero bytes.
    cell.bits = static_cast<uint32_t>(8 * bytes);
    cell.access = access;
    cell.text = true;
    cell.dataType = ecat::coe::datatype::kVisibleString;
    cell.bytes.assign(bytes, 0);
    return cell;
}

DictionaryCell numberCell(uint32_t bits, EntryAccess access)
{
    DictionaryCell cell;
    cell.bits = bits;
    cell.access = access;
    // A width of 8 or 16 bits picks the matching unsigned type; any other width becomes
    // Unsigned32. The storage rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes.
    cell.dataType = bits == 8 ? ecat::coe::datatype::kUnsigned8
                              : (bits == 16 ? ecat::coe::datatype::kUnsigned16 : ecat::coe::datatype::kUnsigned32);
    cell.bytes.assign((bits + 7) / 8, 0);
    return cell;
}
