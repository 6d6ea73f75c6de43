/*
 * Runs CoE SDO transfers over a slave's mailbox: expedited, normal and segmented uploads and
 * downloads, aborts, and the entry description of the SDO information service. upload and download
 * first store the entry in index_ and subindex_. request then sends one SDO message and waits for
 * a matching reply. A reply matches if its service and command fit the expected response, or if it
 * is an abort or a mailbox error. For initiate responses, it must also name the same entry. The
 * segment loops use index_ and subindex_ for their aborts, so they only run after the upload or
 * download that set them.
 */
#include "SdoClient.h"

#include "KdxResult.h"

#include <algorithm>
#include <cstdio>

namespace coe = ecat::coe;
namespace sdo = ecat::coe::sdo;
namespace info = ecat::coe::info;
namespace abortcode = ecat::coe::abortcode;

namespace {

uint16_t wordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint32_t doubleWordAt(const uint8_t* bytes) { return wordAt(bytes) | static_cast<uint32_t>(wordAt(bytes + 2)) << 16; }

void appendDoubleWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int n = 0; n < 4; ++n) bytes.push_back(static_cast<uint8_t>(value >> (8 * n)));
}

// An SDO message's first eight bytes: command, index, subindex and the four data bytes.
std::vector<uint8_t> sdoHeader(uint8_t command, uint16_t index, uint8_t subindex, uint32_t data)
{
    std::vector<uint8_t> bytes{command, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8), subindex};
    appendDoubleWord(bytes, data);
    return bytes;
}

MailboxMessage coeMessage(uint8_t service, const std::vector<uint8_t>& body)
{
    // The CoE header is two bytes: a 0 first byte, and the service shifted into the top bits of
    // the second byte.
    MailboxMessage message{ecat::mailbox::kTypeCoE, {0, static_cast<uint8_t>(service << (coe::kServiceShift - 8))}};
    message.data.insert(message.data.end(), body.begin(), body.end());
    return message;
}

// The service is the upper four bits of the CoE header's second byte.
uint8_t serviceOf(const MailboxMessage& message) { return static_cast<uint8_t>(message.data[1] >> 4); }

// Up to four bytes as the number the expedited transfer carries.
uint32_t expeditedData(const std::vector<uint8_t>& bytes)
{
    uint8_t four[sdo::kExpeditedBytes] = {};
    // Fewer than four bytes are zero-padded: {0x34, 0x12} gives 0x00001234.
    std::copy_n(bytes.begin(), std::min(bytes.size(), sdo::kExpeditedBytes), four);
    return doubleWordAt(four);
}

} // namespace

int16_t SdoClient::request(const std::vector<uint8_t>& body, uint8_t expected, std::vector<uint8_t>& answer,
                           uint32_t& abortCode)
{
    // Only initiate responses repeat index and subindex, so only they are checked against the
    // requested entry.
    const bool initiate = expected == sdo::kInitiateUploadResponse || expected == sdo::kInitiateDownloadResponse;
    const auto sameEntry = [&](const MailboxMessage& message) {
        const uint8_t* header = message.data.data() + coe::kHeaderSize;
        return message.data.size() >= coe::kHeaderSize + sdo::kHeaderSize && wordAt(header + 1) == index_ &&
               header[3] == subindex_;
    };
    const auto takes = [&](const MailboxMessage& message) {
        // A mailbox error ends the wait; the code below turns it into an access failure with abort
        // code 0.
        if (message.type == ecat::mailbox::kTypeError) return true;
        if (message.type != ecat::mailbox::kTypeCoE || message.data.size() < coe::kHeaderSize + 1) return false;
        const uint8_t command = message.data[coe::kHeaderSize] & sdo::kCommandMask;
        // An abort arrives as an SDO request carrying the abort command; it counts only when it is
        // long enough to hold its code.
        if (serviceOf(message) == coe::kServiceSdoRequest && command == sdo::kAbort)
            return message.data.size() >= coe::kHeaderSize + sdo::kHeaderSize;
        return serviceOf(message) == coe::kServiceSdoResponse && command == expected && (!initiate || sameEntry(message));
    };
    MailboxMessage reply;
    if (mailbox_.transact(coeMessage(coe::kServiceSdoRequest, body), reply, takes) != MailboxStatus::Ok)
        return kKdxSdoNoResponse;
    if (reply.type == ecat::mailbox::kTypeError) {
        // The detail word of the mailbox error is only printed, and is 0 when the message is too
        // short to hold it.
        const unsigned detail = reply.data.size() >= 4 ? wordAt(reply.data.data() + 2) : 0;
        std::fprintf(stderr, "KordaxMotion: SDO 0x%04X:%02X refused by a mailbox error, detail %u\n", index_,
                     subindex_, detail);
        abortCode = 0;
        return kKdxSdoAccessFailed;
    }
    if (serviceOf(reply) == coe::kServiceSdoRequest) {
        // The abort code is the double word after the command, index and subindex.
        abortCode = doubleWordAt(reply.data.data() + coe::kHeaderSize + 4);
        return kKdxSdoAccessFailed;
    }
    // answer starts at the SDO command byte, without the CoE header.
    answer.assign(reply.data.begin() + coe::kHeaderSize, reply.data.end());
    return kKdxOk;
}

int16_t SdoClient::abortTransfer(uint16_t index, uint8_t subindex, uint32_t code, uint32_t& abortCode)
{
    // The abort is sent without waiting for an answer; the caller gets code as its abort code.
    mailbox_.send(coeMessage(coe::kServiceSdoRequest, sdoHeader(sdo::kAbort, index, subindex, code)));
    abortCode = code;
    return kKdxSdoAccessFailed;
}

int16_t SdoClient::upload(uint16_t index, uint8_t subindex, bool completeAccess, std::vector<uint8_t>& bytes,
                          uint32_t& abortCode)
{
    // Kept for request's entry check and for aborts during segments.
    index_ = index;
    subindex_ = subindex;
    const uint8_t command = sdo::kInitiateUploadRequest | (completeAccess ? sdo::kCompleteAccess : 0);
    std::vector<uint8_t> answer;
    if (const int16_t result = request(sdoHeader(command, index, subindex, 0), sdo::kInitiateUploadResponse, answer,
                                       abortCode))
        return result;
    const uint8_t response = answer[0];
    if (response & sdo::kExpedited) {
        // An expedited transfer has up to four bytes in the data field. With the size indicated,
        // the unused count is taken off, so unused 2 gives two bytes. Without it, all four are
        // kept.
        const size_t unused = response & sdo::kSizeIndicated ? (response & sdo::kUnusedMask) >> sdo::kUnusedShift : 0;
        bytes.assign(answer.begin() + 4, answer.begin() + 4 + static_cast<std::ptrdiff_t>(sdo::kExpeditedBytes - unused));
        return kKdxOk;
    }
    // A normal response must indicate the size; without it, the transfer is aborted.
    if (!(response & sdo::kSizeIndicated)) return abortTransfer(index, subindex, abortcode::kUnknownCommand, abortCode);
    const uint32_t complete = doubleWordAt(answer.data() + 4);
    // Sizes over kMaximumUpload are aborted before any buffer grows.
    if (complete > kMaximumUpload) return abortTransfer(index, subindex, abortcode::kOutOfMemory, abortCode);
    // The initiate response may already carry data after the size. It is taken up to the complete
    // size, and segments fetch the rest.
    const size_t first = std::min<size_t>(complete, answer.size() - sdo::kHeaderSize);
    bytes.assign(answer.begin() + sdo::kHeaderSize, answer.begin() + static_cast<std::ptrdiff_t>(sdo::kHeaderSize + first));
    if (bytes.size() < complete) return uploadSegments(complete, bytes, abortCode);
    return kKdxOk;
}

int16_t SdoClient::uploadSegments(uint32_t complete, std::vector<uint8_t>& bytes, uint32_t& abortCode)
{
    // The first segment request has the toggle bit clear, and each answer must echo the toggle of
    // its request.
    for (bool toggle = false;; toggle = !toggle) {
        std::vector<uint8_t> segmentRequest(sdo::kHeaderSize, 0); // the command, seven bytes reserved
        segmentRequest[0] = sdo::kUploadSegmentRequest | (toggle ? sdo::kToggle : 0);
        std::vector<uint8_t> answer;
        if (const int16_t result = request(segmentRequest, sdo::kUploadSegmentResponse, answer, abortCode))
            return result;
        const uint8_t segment = answer[0];
        if (((segment & sdo::kToggle) != 0) != toggle)
            return abortTransfer(index_, subindex_, abortcode::kToggleNotAlternated, abortCode);
        // Segment data starts after the command byte. The unused bits count padding at its end,
        // and count is kept from going below 0.
        const size_t carried = answer.size() - sdo::kSegmentHeaderSize;
        const size_t unused = (segment & sdo::kSegmentUnusedMask) >> sdo::kSegmentUnusedShift;
        const size_t count = carried > unused ? carried - unused : 0;
        bytes.insert(bytes.end(), answer.begin() + 1, answer.begin() + 1 + static_cast<std::ptrdiff_t>(count));
        const bool last = (segment & sdo::kLastSegment) != 0;
        // More data than announced, or a last segment short of it, is a length mismatch. An abort
        // is only sent while the slave still expects requests, which is not the case after the
        // last segment.
        if (bytes.size() > complete || (last && bytes.size() != complete)) {
            if (!last) return abortTransfer(index_, subindex_, abortcode::kLengthMismatch, abortCode);
            abortCode = abortcode::kLengthMismatch;
            return kKdxSdoAccessFailed;
        }
        if (last) return kKdxOk;
    }
}

int16_t SdoClient::download(uint16_t index, uint8_t subindex, const std::vector<uint8_t>& bytes, bool sizeIndicated,
                            uint32_t& abortCode)
{
    index_ = index;
    subindex_ = subindex;
    std::vector<uint8_t> initiate;
    size_t sent = bytes.size();
    // Size 0 from writeSdo is sent expedited without a size indicated, so the slave takes the
    // entry's own length from the four bytes.
    if (!sizeIndicated) {
        initiate = sdoHeader(sdo::kInitiateDownloadRequest | sdo::kExpedited, index, subindex, expeditedData(bytes));
    } else if (!bytes.empty() && bytes.size() <= sdo::kExpeditedBytes) {
        // With two bytes, unused is 2, shifted into the command byte.
        const auto unused = static_cast<uint8_t>((sdo::kExpeditedBytes - bytes.size()) << sdo::kUnusedShift);
        initiate = sdoHeader(sdo::kInitiateDownloadRequest | sdo::kExpedited | sdo::kSizeIndicated | unused, index,
                             subindex, expeditedData(bytes));
    } else {
        // Normal transfer: the data field holds the total size, and as many bytes as the mailbox
        // can take follow the header.
        initiate = sdoHeader(sdo::kInitiateDownloadRequest | sdo::kSizeIndicated, index, subindex,
                             static_cast<uint32_t>(bytes.size()));
        // sent counts the bytes the initiate request carries; the rest go in segments.
        sent = std::min(bytes.size(), mailbox_.sendRoom() - coe::kHeaderSize - sdo::kHeaderSize);
        initiate.insert(initiate.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sent));
    }
    std::vector<uint8_t> answer;
    if (const int16_t result = request(initiate, sdo::kInitiateDownloadResponse, answer, abortCode)) return result;
    // Segments follow only after the slave has accepted the initiate request.
    if (sent < bytes.size()) return downloadSegments(bytes, sent, abortCode);
    return kKdxOk;
}

int16_t SdoClient::downloadSegments(const std::vector<uint8_t>& bytes, size_t sent, uint32_t& abortCode)
{
    // Each segment carries up to the send room less the CoE header and the segment header.
    const size_t room = mailbox_.sendRoom() - coe::kHeaderSize - sdo::kSegmentHeaderSize;
    for (bool toggle = false; sent < bytes.size(); toggle = !toggle) {
        const size_t count = std::min(bytes.size() - sent, room);
        const bool last = sent + count == bytes.size();
        // Segments shorter than kMinimumSegmentData are zero-padded, and the padding count goes
        // into the command byte so that the slave drops it.
        const size_t unused = count < sdo::kMinimumSegmentData ? sdo::kMinimumSegmentData - count : 0;
        std::vector<uint8_t> segment{static_cast<uint8_t>(sdo::kDownloadSegmentRequest | (toggle ? sdo::kToggle : 0) |
                                                          (last ? sdo::kLastSegment : 0) |
                                                          unused << sdo::kSegmentUnusedShift)};
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(sent);
        segment.insert(segment.end(), first, first + static_cast<std::ptrdiff_t>(count));
        segment.resize(segment.size() + unused, 0);
        std::vector<uint8_t> answer;
        if (const int16_t result = request(segment, sdo::kDownloadSegmentResponse, answer, abortCode)) return result;
        // The response must echo this segment's toggle bit.
        if (((answer[0] & sdo::kToggle) != 0) != toggle)
            return abortTransfer(index_, subindex_, abortcode::kToggleNotAlternated, abortCode);
        sent += count;
    }
    return kKdxOk;
}

int16_t SdoClient::dataType(uint16_t index, uint8_t subindex, uint16_t& type, uint32_t& abortCode)
{
    // Asks the SDO information service for the entry description alone; the data type is read from
    // the reply.
    const std::vector<uint8_t> body{info::kGetEntryDescriptionRequest,
                                    0,
                                    0,
                                    0, // fragments left
                                    static_cast<uint8_t>(index),
                                    static_cast<uint8_t>(index >> 8),
                                    subindex,
                                    0}; // value info: the description alone
    constexpr size_t kDescriptionAt = coe::kHeaderSize + info::kHeaderSize;
    const auto takes = [&](const MailboxMessage& message) {
        if (message.type == ecat::mailbox::kTypeError) return true;
        if (message.type != ecat::mailbox::kTypeCoE || message.data.size() < kDescriptionAt + 4 ||
            serviceOf(message) != coe::kServiceSdoInformation)
            return false;
        const uint8_t opcode = message.data[coe::kHeaderSize] & info::kOpcodeMask;
        // An SDO information error is taken as an answer too; its code is then read as the abort
        // code.
        if (opcode == info::kError) return true;
        const uint8_t* description = message.data.data() + kDescriptionAt;
        // A description counts only when it names the requested index and subindex.
        return opcode == info::kGetEntryDescriptionResponse &&
               message.data.size() >= kDescriptionAt + info::kEntryDescriptionSize && wordAt(description) == index &&
               description[2] == subindex;
    };
    MailboxMessage reply;
    if (mailbox_.transact(coeMessage(coe::kServiceSdoInformation, body), reply, takes) != MailboxStatus::Ok)
        return kKdxSdoNoResponse;
    abortCode = 0;
    // A mailbox error leaves abortCode at 0.
    if (reply.type == ecat::mailbox::kTypeError) return kKdxSdoAccessFailed;
    if ((reply.data[coe::kHeaderSize] & info::kOpcodeMask) == info::kError) {
        abortCode = doubleWordAt(reply.data.data() + kDescriptionAt);
        return kKdxSdoAccessFailed;
    }
    // The data type word follows the index, subindex and value info in the description.
    type = wordAt(reply.data.data() + kDescriptionAt + 4);
    return kKdxOk;
}
