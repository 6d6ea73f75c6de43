// The master's mailbox transfers against the virtual modules through the in-process link,
// with twins of the same modules in process to compare with: what the utility gets over the
// wire must be what it gets from the virtual network.
#pragma once

#include "EcatMaster.h"
#include "SdoClient.h"
#include "WireBench.h"

#include <memory>
#include <vector>

class MailboxLink : public WireBench {
protected:
    // Opens the master on the cabled modules; the scan's count.
    uint32_t scan();
    // A module of that description in process, in PRE-OPERATIONAL, as the virtual network
    // holds it; it keeps its state apart from the plugged ones.
    VirtualSlave& twin(const SlaveDescription& description);

    SlaveMailbox mailbox(uint32_t position);
    // The device library's calls, as the exports make them.
    int16_t read(uint32_t position, uint16_t index, uint8_t subindex, uint16_t size, uint8_t* data,
                 uint32_t& abortCode);
    int16_t write(uint32_t position, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                  uint32_t& abortCode);
    int16_t download(uint32_t position, uint16_t index, uint8_t subindex, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> upload(uint32_t position, uint16_t index, uint8_t subindex);
    // The mailbox messages (from the mailbox header on) that the master wrote to the receive
    // mailbox at 0x1000, from the n-th frame sent on.
    std::vector<std::vector<uint8_t>> messagesSent(size_t fromFrame = 0) const;

    MailboxCounts counts() const;

    EcatMaster master{clock};
    LinkPort* link = nullptr;
    std::vector<MailboxState> states;
    std::vector<std::unique_ptr<VirtualSlave>> twins;
};

// Cells for entries the models do not have: a string of that many bytes, a number of that
// many bits.
DictionaryCell textCell(size_t bytes, EntryAccess access);
DictionaryCell numberCell(uint32_t bits, EntryAccess access = EntryAccess::ReadWrite);
