// The CoE communication objects every module has, whatever its model: device type,
// device name, software version and identity.
#pragma once

#include "ObjectDictionary.h"
#include "SlaveIdentity.h"

#include <cstdint>
#include <optional>
#include <string>

// The entry's bytes as the module sends them (numbers little-endian), or nothing with the
// abort code that the module answers.
std::optional<std::string> readCommunicationObject(const SlaveIdentity& identity, uint16_t index, uint8_t subindex,
                                                   uint32_t& abortCode);

// The whole object as a complete access from subindex 0 gives it: the identity's count in 16
// bits, then its four entries; 0x06010004 for the objects without entries.
std::optional<std::string> readWholeCommunicationObject(const SlaveIdentity& identity, uint16_t index,
                                                        uint32_t& abortCode);

// The entry's CoE data type and bit length, as the SDO information gives them.
std::optional<EntryDescription> describeCommunicationObject(const SlaveIdentity& identity, uint16_t index,
                                                            uint8_t subindex, uint32_t& abortCode);

// Whether the entry is one of these, which the module answers whatever its dictionary says.
bool isCommunicationObject(uint16_t index, uint8_t subindex);

// All of these entries are read-only: the abort code that a download to the entry gets.
uint32_t communicationObjectWriteAbort(uint16_t index, uint8_t subindex);
