/*
 * Maps the device library's read and write calls onto SdoClient uploads and downloads, fitting the
 * entry's actual length to the size the caller named. readSdo tries, in turn, an exact length
 * match, a complete access of subindex 0, and the entry's data type from the SDO information. When
 * none of these applies, it refuses with a length-mismatch abort code.
 */
#include "SdoCalls.h"

#include "KdxResult.h"

#include <algorithm>
#include <cstring>

namespace abortcode = ecat::coe::abortcode;
namespace datatype = ecat::coe::datatype;

namespace {

// What a transfer of size 0 fits into: the caller's 32-bit value.
constexpr uint16_t kUnsizedBytes = 4;

int16_t copyOut(const std::vector<uint8_t>& bytes, uint16_t size, uint8_t* data)
{
    // Copies at most size bytes and zero-fills the rest, so exactly size bytes at data are
    // written: a 2-byte entry read into 4 gives its two bytes, then two zeros.
    const size_t length = std::min<size_t>(bytes.size(), size);
    std::memcpy(data, bytes.data(), length);
    std::memset(data + length, 0, size - length);
    return kKdxOk;
}

int16_t refuse(uint32_t code, uint32_t& abortCode)
{
    abortCode = code;
    return kKdxSdoAccessFailed;
}

bool isString(uint16_t type)
{
    return type == datatype::kVisibleString || type == datatype::kOctetString || type == datatype::kUnicodeString;
}

} // namespace

int16_t readSdo(SdoClient& client, uint8_t coeDetails, uint16_t index, uint8_t subindex, uint16_t size,
                uint8_t* data, uint32_t& abortCode)
{
    abortCode = 0;
    std::vector<uint8_t> entry;
    // Any upload failure is returned as it is, with the abort code the upload set.
    if (const int16_t result = client.upload(index, subindex, false, entry, abortCode)) return result;
    if (size == 0) {
        if (entry.size() > kUnsizedBytes) return refuse(abortcode::kLengthTooHigh, abortCode);
        return copyOut(entry, kUnsizedBytes, data);
    }
    if (entry.size() == size) return copyOut(entry, size, data);

    uint32_t ignored = 0;
    // Complete access is only tried when the slave's CoE details offer it. Its abort code is
    // dropped, so a refusal there falls through to the data-type rule.
    if (subindex == 0 && size > 1 && (coeDetails & ecat::sii::general::kCoeCompleteAccess)) {
        std::vector<uint8_t> object;
        const int16_t result = client.upload(index, 0, true, object, ignored);
        if (result == kKdxOk) return copyOut(object, size, data);
        // A slave that stops answering ends the read; a refusal falls through.
        if (result == kKdxSdoNoResponse) return result;
    }
    uint16_t type = 0;
    if (coeDetails & ecat::sii::general::kCoeSdoInfo) {
        const int16_t result = client.dataType(index, subindex, type, ignored);
        if (result == kKdxSdoNoResponse) return result;
    }
    // Without SDO information, type stays 0, which is no string type, so a mismatched size is
    // refused.
    if (isString(type)) return copyOut(entry, size, data);
    return refuse(abortcode::kLengthMismatch, abortCode);
}

int16_t writeSdo(SdoClient& client, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                 uint32_t& abortCode)
{
    abortCode = 0;
    // The low size bytes of the value, zeros beyond its four.
    std::vector<uint8_t> bytes(size == 0 ? kUnsizedBytes : size, 0);
    // For example, size 2 with value 0x12345678 gives {0x78, 0x56}, and size 6 gives {0x78, 0x56,
    // 0x34, 0x12, 0, 0}.
    for (size_t n = 0; n < std::min<size_t>(bytes.size(), kUnsizedBytes); ++n)
        bytes[n] = static_cast<uint8_t>(value >> (8 * n));
    // Size 0 downloads four bytes without a size indicated.
    return client.download(index, subindex, bytes, size != 0, abortCode);
}
