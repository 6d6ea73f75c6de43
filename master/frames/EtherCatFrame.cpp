/*
 * Turns datagram lists into broadcast EtherCAT frames, and parses returned frames back into
 * datagrams. encodeFrame and decodeFrame use the same layout: the Ethernet header, a
 * length-and-type word, then each datagram's header, data and working counter, chained by the
 * more-follows flag. A caller uses fitsIntoFrame and datagramBytes to batch datagrams up to the
 * payload limit, because encodeFrame yields nothing past it.
 */
#include "EtherCatFrame.h"

namespace {

// The room for datagrams is the largest frame minus the Ethernet and EtherCAT headers.
constexpr size_t kMaximumEcatPayload = ecat::kMaximumFrameSize - ecat::kEthernetHeaderSize - ecat::kEcatHeaderSize;

void putWord(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

uint16_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A datagram's size in the frame: its header, its data and the working-counter word.
size_t bytesOf(size_t data) { return ecat::kDatagramHeaderSize + data + ecat::kWorkingCounterSize; }

} // namespace

size_t datagramBytes(const std::vector<Datagram>& datagrams)
{
    size_t total = 0;
    for (const Datagram& datagram : datagrams) total += bytesOf(datagram.data.size());
    return total;
}

bool fitsIntoFrame(const std::vector<Datagram>& datagrams, size_t moreData)
{
    // With no datagrams yet, one more fits when its header, data and counter alone stay within the
    // payload.
    return datagramBytes(datagrams) + bytesOf(moreData) <= kMaximumEcatPayload;
}

std::optional<std::vector<uint8_t>> encodeFrame(const MacAddress& source, const std::vector<Datagram>& datagrams)
{
    const size_t payload = datagramBytes(datagrams);
    // An empty list, or one past the payload limit, yields nothing.
    if (datagrams.empty() || payload > kMaximumEcatPayload) return std::nullopt;
    // The destination is the all-0xFF broadcast MAC. Then come the source MAC and the EtherType,
    // high byte first, unlike the little-endian EtherCAT fields that follow.
    std::vector<uint8_t> frame(ecat::kMacSize, 0xFF);
    frame.reserve(ecat::kEthernetHeaderSize + ecat::kEcatHeaderSize + payload);
    for (uint8_t byte : source) frame.push_back(byte);
    frame.push_back(static_cast<uint8_t>(ecat::kEtherType >> 8));
    frame.push_back(static_cast<uint8_t>(ecat::kEtherType));
    // The EtherCAT header word carries the payload length in its low bits and the datagram type
    // from kEcatTypeShift up.
    putWord(frame, static_cast<uint16_t>(payload | ecat::kEcatTypeDatagrams << ecat::kEcatTypeShift));
    for (size_t n = 0; n < datagrams.size(); ++n) {
        const Datagram& datagram = datagrams[n];
        frame.push_back(static_cast<uint8_t>(datagram.command));
        frame.push_back(datagram.index);
        putWord(frame, datagram.adp);
        putWord(frame, datagram.ado);
        // Every datagram but the last sets the more-follows flag in its length word; decodeFrame
        // stops at the first datagram without it.
        const bool more = n + 1 < datagrams.size();
        putWord(frame, static_cast<uint16_t>(datagram.data.size() | (more ? ecat::kDatagramMoreFollows : 0)));
        putWord(frame, 0); // IRQ
        frame.insert(frame.end(), datagram.data.begin(), datagram.data.end());
        putWord(frame, datagram.workingCounter);
    }
    // Short frames are zero-padded to the Ethernet minimum. The padding lies past the length in
    // the header, so decoding ignores it.
    if (frame.size() < ecat::kMinimumFrameSize) frame.resize(ecat::kMinimumFrameSize, 0);
    return frame;
}

std::optional<std::vector<Datagram>> decodeFrame(const std::vector<uint8_t>& frame)
{
    constexpr size_t kTypeAt = 2 * ecat::kMacSize;
    constexpr size_t kHeaderAt = ecat::kEthernetHeaderSize;
    // Rejects frames too short for both headers, frames of another EtherType and frames of another
    // EtherCAT type.
    if (frame.size() < kHeaderAt + ecat::kEcatHeaderSize) return std::nullopt;
    if ((frame[kTypeAt] << 8 | frame[kTypeAt + 1]) != ecat::kEtherType) return std::nullopt;
    const uint16_t header = wordAt(frame, kHeaderAt);
    if (header >> ecat::kEcatTypeShift != ecat::kEcatTypeDatagrams) return std::nullopt;
    size_t at = kHeaderAt + ecat::kEcatHeaderSize;
    // The header's length bounds the parsing, so padding and trailing bytes are never read as
    // datagrams.
    const size_t end = at + (header & ecat::kEcatLengthMask);
    if (end > frame.size()) return std::nullopt;

    std::vector<Datagram> datagrams;
    for (bool more = true; more;) {
        // Each datagram's header is checked against end before it is read, and then its data and
        // counter. A length that runs past the payload rejects the whole frame.
        if (at + ecat::kDatagramHeaderSize > end) return std::nullopt;
        const uint16_t lengthAndFlags = wordAt(frame, at + 6);
        const size_t length = lengthAndFlags & ecat::kDatagramLengthMask;
        if (at + bytesOf(length) > end) return std::nullopt;
        Datagram datagram;
        datagram.command = static_cast<ecat::Command>(frame[at]);
        datagram.index = frame[at + 1];
        datagram.adp = wordAt(frame, at + 2);
        datagram.ado = wordAt(frame, at + 4);
        const auto data = frame.begin() + static_cast<std::ptrdiff_t>(at + ecat::kDatagramHeaderSize);
        datagram.data.assign(data, data + static_cast<std::ptrdiff_t>(length));
        datagram.workingCounter = wordAt(frame, at + ecat::kDatagramHeaderSize + length);
        datagrams.push_back(std::move(datagram));
        more = (lengthAndFlags & ecat::kDatagramMoreFollows) != 0;
        at += bytesOf(length);
    }
    return datagrams;
}
