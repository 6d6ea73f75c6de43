// A module's CoE server: SDO uploads and downloads, expedited, normal and segmented as the
// entry's size needs, complete access to a record, aborts, and the SDO information's entry
// description; all on the module's own dictionary and communication objects.
#pragma once

#include "MailboxReply.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <optional>
#include <vector>

class CoeServer {
public:
    explicit CoeServer(VirtualSlave& module) : module_(module) {}

    // The reply to a CoE message (the data after the mailbox header) in at most room bytes;
    // nothing when none is due (the master's abort).
    std::optional<MailboxReply> answer(const uint8_t* data, size_t size, size_t room);
    // Ends any transfer in progress.
    void reset();

private:
    struct Transfer {
        uint16_t index = 0;
        uint8_t subindex = 0;
        std::vector<uint8_t> bytes;
        size_t size = 0; // a download's complete size; an upload's bytes sent so far
        bool toggle = false;
    };

    MailboxReply sdo(uint8_t service, uint8_t command, uint16_t index, uint8_t subindex, uint32_t data) const;
    MailboxReply abortTransfer(uint16_t index, uint8_t subindex, uint32_t abortCode);

    MailboxReply sdoRequest(const uint8_t* sdo, size_t size, size_t room);
    MailboxReply initiateUpload(const uint8_t* sdo, size_t room);
    MailboxReply uploadSegment(uint8_t command, size_t room);
    MailboxReply initiateDownload(const uint8_t* sdo, size_t size);
    MailboxReply downloadSegment(const uint8_t* sdo, size_t size);
    MailboxReply finishDownload(const MailboxReply& acknowledged);
    MailboxReply information(const uint8_t* info, size_t size);

    VirtualSlave& module_;
    std::optional<Transfer> upload_;
    std::optional<Transfer> download_;
};
