// CoE SDO transfers with one slave through its mailbox, as the size needs them: expedited up
// to four bytes, otherwise normal with segments after it; uploads also as a complete access
// of an object; and the SDO information's entry description. Results are device-library
// codes: kKdxOk, kKdxSdoAccessFailed with the abort code (the slave's, or the master's own
// when the slave's answers do not fit the transfer), kKdxSdoNoResponse.
#pragma once

#include "SlaveMailbox.h"

#include <cstdint>
#include <vector>

class SdoClient {
public:
    // The most an upload may bring; a slave that announces more is aborted with 0x05040005.
    static constexpr uint32_t kMaximumUpload = 1 << 20;

    explicit SdoClient(SlaveMailbox& mailbox) : mailbox_(mailbox) {}

    // The entry's bytes, or with completeAccess (subindex 0) the whole object's, in the length
    // the slave gives.
    int16_t upload(uint16_t index, uint8_t subindex, bool completeAccess, std::vector<uint8_t>& bytes,
                   uint32_t& abortCode);
    // The bytes into the entry. Without sizeIndicated four bytes go expedited with no size,
    // and the entry takes as many of them as it has.
    int16_t download(uint16_t index, uint8_t subindex, const std::vector<uint8_t>& bytes, bool sizeIndicated,
                     uint32_t& abortCode);
    // The entry's CoE data type.
    int16_t dataType(uint16_t index, uint8_t subindex, uint16_t& type, uint32_t& abortCode);

private:
    // Sends an SDO request (the bytes after the CoE header) and takes the slave's answer to it:
    // an abort, a mailbox error, or a response whose command specifier is expected.
    int16_t request(const std::vector<uint8_t>& sdo, uint8_t expected, std::vector<uint8_t>& answer,
                    uint32_t& abortCode);
    int16_t uploadSegments(uint32_t complete, std::vector<uint8_t>& bytes, uint32_t& abortCode);
    int16_t downloadSegments(const std::vector<uint8_t>& bytes, size_t sent, uint32_t& abortCode);
    // Tells the slave that the master gives up on the transfer, and reports it.
    int16_t abortTransfer(uint16_t index, uint8_t subindex, uint32_t code, uint32_t& abortCode);

    SlaveMailbox& mailbox_;
    uint16_t index_ = 0;
    uint8_t subindex_ = 0;
};
