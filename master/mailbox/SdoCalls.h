// The device library's SDO calls over the wire, with the same results as the virtual
// network gives them in process. The caller names a size; an upload carries the entry's own
// length. So the master decides, after the upload:
//   - size 0: the entry in its own length, at most 4 bytes (zero-padded), 0x06070012 beyond;
//   - the size of the entry: its bytes;
//   - subindex 0 in more than one byte: the whole object, as a complete access gives it, cut
//     or zero-padded to the size (an object without entries falls through to the next rule);
//   - another size: cut or zero-padded when the entry is a string (its data type, from the
//     SDO information), 0x06070010 for a number.
// Downloads carry their size and the slave checks it: expedited up to four bytes (size 0
// without a size indicated, so that the entry takes its own length), normal and segmented
// beyond, the value's four bytes followed by zeros.
#pragma once

#include "SdoClient.h"

#include <cstdint>

// Reads into exactly size bytes at data (4 for size 0); nothing is written on a failure.
int16_t readSdo(SdoClient& client, uint8_t coeDetails, uint16_t index, uint8_t subindex, uint16_t size,
                uint8_t* data, uint32_t& abortCode);

int16_t writeSdo(SdoClient& client, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                 uint32_t& abortCode);
