/*
 * Finds the datagrams of an EtherCAT frame in place and marks a frame as passed. datagramsOf skips
 * the MAC addresses and one optional VLAN tag, then checks the EtherType and the EtherCAT header's
 * type. It follows the datagram chain by each header's length and more-follows flag, and gives up
 * on any length that runs past the end the header states.
 */
#include "EscFrame.h"

namespace {

constexpr uint16_t kVlanEtherType = 0x8100;
constexpr size_t kVlanTagSize = 4;
constexpr size_t kEtherTypeOffset = 2 * ecat::kMacSize;

uint16_t bigEndianAt(const std::vector<uint8_t>& frame, size_t at)
{
    return static_cast<uint16_t>(frame[at] << 8 | frame[at + 1]);
}

} // namespace

std::optional<std::vector<PassingDatagram>> datagramsOf(std::vector<uint8_t>& frame)
{
    size_t at = kEtherTypeOffset;
    if (frame.size() < at + 2) return std::nullopt;
    if (bigEndianAt(frame, at) == kVlanEtherType) at += kVlanTagSize;
    if (frame.size() < at + 2 + ecat::kEcatHeaderSize || bigEndianAt(frame, at) != ecat::kEtherType)
        return std::nullopt;
    at += 2;
    // The EtherCAT header is little-endian, unlike the EtherType before it.
    const uint16_t header = static_cast<uint16_t>(frame[at] | frame[at + 1] << 8);
    if (header >> ecat::kEcatTypeShift != ecat::kEcatTypeDatagrams) return std::nullopt;
    at += ecat::kEcatHeaderSize;
    const size_t end = at + (header & ecat::kEcatLengthMask);
    if (end > frame.size()) return std::nullopt;

    std::vector<PassingDatagram> datagrams;
    bool more = true;
    while (more) {
        if (at + ecat::kDatagramHeaderSize > end) return std::nullopt;
        const uint16_t flags = static_cast<uint16_t>(frame[at + 6] | frame[at + 7] << 8);
        const uint16_t length = flags & ecat::kDatagramLengthMask;
        // Each datagram is its header, length data bytes and the working counter, so next is where
        // the following one must start.
        const size_t next = at + ecat::kDatagramHeaderSize + length + ecat::kWorkingCounterSize;
        if (next > end) return std::nullopt;
        datagrams.emplace_back(frame.data() + at, length);
        more = (flags & ecat::kDatagramMoreFollows) != 0;
        at = next;
    }
    return datagrams;
}

void markPassed(std::vector<uint8_t>& frame)
{
    if (frame.size() > ecat::kMacSize) frame[ecat::kMacSize] |= ecat::kSourceMacPassedBit;
}
