// EtherCAT frames as the master writes and reads them: the Ethernet header, the EtherCAT
// header and datagrams back to back, padded to the Ethernet minimum.
#pragma once

#include "Datagram.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using MacAddress = std::array<uint8_t, ecat::kMacSize>;

// The frame, broadcast from source, with the M flag on every datagram but the last; nothing
// when the datagrams do not fit into one frame.
std::optional<std::vector<uint8_t>> encodeFrame(const MacAddress& source, const std::vector<Datagram>& datagrams);

// How many bytes the datagrams take in a frame after the EtherCAT header.
size_t datagramBytes(const std::vector<Datagram>& datagrams);
// Whether one more datagram with that much data still fits into a frame after these.
bool fitsIntoFrame(const std::vector<Datagram>& datagrams, size_t moreData);

// The datagrams of a frame that came back; nothing when it is no EtherCAT datagram frame or
// its lengths do not add up.
std::optional<std::vector<Datagram>> decodeFrame(const std::vector<uint8_t>& frame);
