/*
 * Answers CoE mailbox requests for the module: expedited and segmented SDO uploads and downloads,
 * and the entry description of SDO information. An upload too large for one reply, and a download
 * that arrives in pieces, are held in upload_ and download_ between mailbox exchanges. Each
 * initiate and each abort clears both, so at most one transfer is pending. Faults in the mailbox
 * frame come back as mailbox errors, and faults about an object as SDO aborts.
 */
#include "CoeServer.h"

#include "KdxResult.h"

#include <algorithm>

namespace coe = ecat::coe;
namespace sdo = ecat::coe::sdo;
namespace abortcode = ecat::coe::abortcode;

namespace {

// Places the count of unused bytes into its bit field of the command byte.
uint8_t unusedBits(size_t unused, uint8_t shift) { return static_cast<uint8_t>(unused << shift); }

uint16_t accessBits(EntryAccess access)
{
    switch (access) {
    case EntryAccess::ReadOnly: return coe::info::kReadable;
    case EntryAccess::WriteOnly: return coe::info::kWritable;
    case EntryAccess::ReadWrite: break;
    }
    return coe::info::kReadable | coe::info::kWritable;
}

} // namespace

void CoeServer::reset()
{
    upload_.reset();
    download_.reset();
}

std::optional<MailboxReply> CoeServer::answer(const uint8_t* data, size_t size, size_t room)
{
    // Needs the CoE header and at least the first body byte, which holds the SDO command or the
    // information opcode.
    if (size < coe::kHeaderSize + 1) return mailboxError(ecat::mailbox::kErrorSizeTooShort);
    // The reply room must hold a CoE and an SDO header, because every SDO answer below starts with
    // them.
    if (room < coe::kHeaderSize + sdo::kHeaderSize) return mailboxError(ecat::mailbox::kErrorNoMoreMemory);
    const auto service = static_cast<uint8_t>(wordAt(data) >> coe::kServiceShift);
    const uint8_t* body = data + coe::kHeaderSize;
    const size_t bodySize = size - coe::kHeaderSize;
    switch (service) {
    case coe::kServiceSdoRequest:
        // An abort from the master ends any transfer and gets no reply.
        if ((body[0] & sdo::kCommandMask) == sdo::kAbort) {
            reset();
            return std::nullopt;
        }
        // The SDO routines get only the room left after the CoE header.
        return sdoRequest(body, bodySize, room - coe::kHeaderSize);
    case coe::kServiceSdoInformation: return information(body, bodySize);
    default: return mailboxError(ecat::mailbox::kErrorServiceNotSupported);
    }
}

MailboxReply CoeServer::sdo(uint8_t service, uint8_t command, uint16_t index, uint8_t subindex, uint32_t data) const
{
    // Every SDO reply has this layout: service word, command byte, index, subindex, then four
    // bytes holding an expedited value, a complete size or an abort code.
    return MailboxReply{ecat::mailbox::kTypeCoE, {}}
        .word(static_cast<uint16_t>(service << coe::kServiceShift))
        .byte(command)
        .word(index)
        .byte(subindex)
        .doubleWord(data);
}

MailboxReply CoeServer::abortTransfer(uint16_t index, uint8_t subindex, uint32_t abortCode)
{
    reset();
    // An abort code of 0 goes out as a general error, so an abort always carries a reason.
    return sdo(coe::kServiceSdoRequest, sdo::kAbort, index, subindex, abortCode ? abortCode : abortcode::kGeneralError);
}

MailboxReply CoeServer::sdoRequest(const uint8_t* request, size_t size, size_t room)
{
    const uint8_t command = request[0];
    const bool initiate = (command & sdo::kCommandMask) == sdo::kInitiateUploadRequest ||
                          (command & sdo::kCommandMask) == sdo::kInitiateDownloadRequest;
    // Only initiate requests carry an index, a subindex and data in the SDO header; segment
    // requests need just the command byte checked above.
    if (initiate && size < sdo::kHeaderSize) return mailboxError(ecat::mailbox::kErrorSizeTooShort);
    switch (command & sdo::kCommandMask) {
    case sdo::kInitiateUploadRequest: return initiateUpload(request, room);
    case sdo::kUploadSegmentRequest: return uploadSegment(command, room);
    case sdo::kInitiateDownloadRequest: return initiateDownload(request, size);
    case sdo::kDownloadSegmentRequest: return downloadSegment(request, size);
    default: return abortTransfer(0, 0, abortcode::kUnknownCommand);
    }
}

MailboxReply CoeServer::initiateUpload(const uint8_t* request, size_t room)
{
    // A new upload cancels any pending upload or download.
    reset();
    const uint8_t completeAccess = request[0] & sdo::kCompleteAccess;
    const uint16_t index = wordAt(request + 1);
    const uint8_t subindex = request[3];
    std::vector<uint8_t> bytes;
    uint32_t abortCode = abortcode::kCompleteAccessUnsupported;
    int16_t result = kKdxSdoAccessFailed;
    // Without complete access a single entry is read, and complete access works from subindex 0
    // only. Complete access on another subindex keeps the preset result and abort code.
    if (!completeAccess)
        result = module_.uploadEntry(index, subindex, bytes, abortCode);
    else if (subindex == 0)
        result = module_.uploadObject(index, bytes, abortCode);
    if (result != kKdxOk) return abortTransfer(index, subindex, abortCode);

    // Up to four bytes go expedited inside the reply header: a 2-byte value leaves 2 unused, which
    // the command reports.
    if (!bytes.empty() && bytes.size() <= sdo::kExpeditedBytes) {
        uint8_t expedited[sdo::kExpeditedBytes] = {};
        std::copy(bytes.begin(), bytes.end(), expedited);
        const uint8_t command = sdo::kInitiateUploadResponse | sdo::kSizeIndicated | sdo::kExpedited | completeAccess |
                                unusedBits(sdo::kExpeditedBytes - bytes.size(), sdo::kUnusedShift);
        return sdo(coe::kServiceSdoResponse, command, index, subindex, doubleWordAt(expedited));
    }
    // Otherwise the reply announces the full size and carries as much as fits after the SDO
    // header. An empty entry takes this path with size 0.
    const size_t first = std::min(bytes.size(), room - sdo::kHeaderSize);
    MailboxReply reply = sdo(coe::kServiceSdoResponse, sdo::kInitiateUploadResponse | sdo::kSizeIndicated | completeAccess,
                             index, subindex, static_cast<uint32_t>(bytes.size()));
    reply.bytes(bytes.data(), first);
    // The rest waits in upload_, which records the bytes sent so far and expects toggle 0 next.
    if (first < bytes.size()) upload_ = Transfer{index, subindex, std::move(bytes), first, false};
    return reply;
}

MailboxReply CoeServer::uploadSegment(uint8_t command, size_t room)
{
    // A segment request with no upload pending is refused.
    if (!upload_) return abortTransfer(0, 0, abortcode::kUnknownCommand);
    Transfer& upload = *upload_;
    const bool toggle = (command & sdo::kToggle) != 0;
    // The first segment must have toggle 0, and each later one the opposite of the one before.
    if (toggle != upload.toggle) return abortTransfer(upload.index, upload.subindex, abortcode::kToggleNotAlternated);
    const size_t count = std::min(upload.bytes.size() - upload.size, room - sdo::kSegmentHeaderSize);
    const bool last = upload.size + count == upload.bytes.size();
    // Segments shorter than kMinimumSegmentData are padded with zeros, and the pad is counted in
    // the unused bits.
    const size_t unused = count < sdo::kMinimumSegmentData ? sdo::kMinimumSegmentData - count : 0;
    const auto segment = static_cast<uint8_t>(sdo::kUploadSegmentResponse | (toggle ? sdo::kToggle : 0) |
                                              (last ? sdo::kLastSegment : 0) |
                                              unusedBits(unused, sdo::kSegmentUnusedShift));
    MailboxReply reply{ecat::mailbox::kTypeCoE, {}};
    reply.word(static_cast<uint16_t>(coe::kServiceSdoResponse << coe::kServiceShift)).byte(segment);
    reply.bytes(upload.bytes.data() + upload.size, count);
    reply.data.resize(reply.data.size() + unused, 0);
    upload.size += count;
    upload.toggle = !upload.toggle;
    // After the last segment, a further segment request is refused.
    if (last) upload_.reset();
    return reply;
}

MailboxReply CoeServer::initiateDownload(const uint8_t* request, size_t size)
{
    reset();
    const uint8_t command = request[0];
    const uint16_t index = wordAt(request + 1);
    const uint8_t subindex = request[3];
    if (command & sdo::kCompleteAccess) return abortTransfer(index, subindex, abortcode::kCompleteAccessUnsupported);
    if (command & sdo::kExpedited) {
        // Without the size indicated the entry takes as many of the four bytes as it has.
        const size_t unused = (command & sdo::kUnusedMask) >> sdo::kUnusedShift;
        // The length is kExpeditedBytes minus the unused bytes: 1 unused leaves 3.
        const auto length = static_cast<uint16_t>(command & sdo::kSizeIndicated ? sdo::kExpeditedBytes - unused : 0);
        uint32_t abortCode = 0;
        if (module_.writeObject(index, subindex, length, request + 4, abortCode) != kKdxOk)
            return abortTransfer(index, subindex, abortCode);
        return sdo(coe::kServiceSdoResponse, sdo::kInitiateDownloadResponse, index, subindex, 0);
    }
    // A download that is not expedited must state its complete size.
    if (!(command & sdo::kSizeIndicated)) return abortTransfer(index, subindex, abortcode::kUnknownCommand);
    const uint32_t complete = doubleWordAt(request + 4);
    if (complete == 0) return abortTransfer(index, subindex, abortcode::kLengthTooLow);
    // The complete size must fit the 16-bit length passed to writeObject when the download
    // finishes.
    if (complete > UINT16_MAX) return abortTransfer(index, subindex, abortcode::kLengthTooHigh);
    // Bytes in the first request beyond the complete size are ignored. For a download, Transfer's
    // size holds the announced total, not the bytes received.
    const size_t present = std::min<size_t>(complete, size - sdo::kHeaderSize);
    const uint8_t* first = request + sdo::kHeaderSize;
    download_ = Transfer{index, subindex, std::vector<uint8_t>(first, first + present), complete, false};
    const MailboxReply acknowledged =
        sdo(coe::kServiceSdoResponse, sdo::kInitiateDownloadResponse, index, subindex, 0);
    // A download that fits in the first request is written at once; otherwise the acknowledgement
    // goes out and segments follow.
    return present == complete ? finishDownload(acknowledged) : acknowledged;
}

MailboxReply CoeServer::downloadSegment(const uint8_t* request, size_t size)
{
    if (!download_) return abortTransfer(0, 0, abortcode::kUnknownCommand);
    Transfer& download = *download_;
    const uint8_t command = request[0];
    const bool toggle = (command & sdo::kToggle) != 0;
    if (toggle != download.toggle)
        return abortTransfer(download.index, download.subindex, abortcode::kToggleNotAlternated);
    const size_t carried = size - sdo::kSegmentHeaderSize;
    const size_t unused = (command & sdo::kSegmentUnusedMask) >> sdo::kSegmentUnusedShift;
    // Unused bytes are trimmed from the carried data; more unused than carried leaves nothing to
    // append.
    const size_t count = carried > unused ? carried - unused : 0;
    download.bytes.insert(download.bytes.end(), request + 1, request + 1 + count);
    // Receiving more than the announced size aborts at once rather than at the last segment.
    if (download.bytes.size() > download.size)
        return abortTransfer(download.index, download.subindex, abortcode::kLengthTooHigh);
    // Segment responses carry no index or subindex, and their toggle echoes the request's toggle.
    const MailboxReply acknowledged = sdo(coe::kServiceSdoResponse,
                                          sdo::kDownloadSegmentResponse | (toggle ? sdo::kToggle : 0), 0, 0, 0);
    download.toggle = !download.toggle;
    if (!(command & sdo::kLastSegment)) return acknowledged;
    // The last segment must bring the total to exactly the announced size.
    if (download.bytes.size() != download.size)
        return abortTransfer(download.index, download.subindex, abortcode::kLengthMismatch);
    return finishDownload(acknowledged);
}

MailboxReply CoeServer::finishDownload(const MailboxReply& acknowledged)
{
    // The transfer is taken out of download_ first, so it ends whether the write succeeds or
    // aborts.
    const Transfer download = std::move(*download_);
    download_.reset();
    uint32_t abortCode = 0;
    if (module_.writeObject(download.index, download.subindex, static_cast<uint16_t>(download.size),
                            download.bytes.data(), abortCode) != kKdxOk)
        return abortTransfer(download.index, download.subindex, abortCode);
    return acknowledged;
}

MailboxReply CoeServer::information(const uint8_t* info, size_t size)
{
    namespace information = coe::info;
    if (size < information::kHeaderSize) return mailboxError(ecat::mailbox::kErrorSizeTooShort);
    const auto reply = [](uint8_t opcode) {
        return MailboxReply{ecat::mailbox::kTypeCoE, {}}
            .word(static_cast<uint16_t>(coe::kServiceSdoInformation << coe::kServiceShift))
            .byte(opcode)
            .byte(0)
            .word(0);
    };
    const uint8_t opcode = info[0] & information::kOpcodeMask;
    // Only Get Entry Description is served. Any other opcode, or a request too short for index and
    // subindex, gets an information error with an unknown-command code.
    if (opcode != information::kGetEntryDescriptionRequest ||
        size < information::kHeaderSize + information::kEntryDescriptionRequestSize)
        return reply(information::kError).doubleWord(abortcode::kUnknownCommand);
    const uint8_t* request = info + information::kHeaderSize;
    const uint16_t index = wordAt(request);
    const uint8_t subindex = request[2];
    EntryDescription description;
    uint32_t abortCode = 0;
    if (module_.describeEntry(index, subindex, description, abortCode) != kKdxOk)
        return reply(information::kError).doubleWord(abortCode ? abortCode : abortcode::kGeneralError);
    // Value info 0: neither unit, default, limits nor the name follow.
    return reply(information::kGetEntryDescriptionResponse)
        .word(index)
        .byte(subindex)
        .byte(0)
        .word(description.dataType)
        .word(description.bitLength)
        .word(accessBits(description.access));
}
