// EtherCAT frames as the slave controllers see them pass: the datagrams inside a frame, each
// worked on in place, and the mark every controller leaves on the source address.
#pragma once

#include "EcatWire.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class PassingDatagram {
public:
    PassingDatagram(uint8_t* header, uint16_t length) : header_(header), length_(length) {}

    ecat::Command command() const { return static_cast<ecat::Command>(header_[0]); }
    uint16_t adp() const { return word(2); }
    void setAdp(uint16_t adp) { setWord(2, adp); }
    uint16_t ado() const { return word(4); }
    // LRD, LWR and LRW: ADP and ADO form one 32-bit address.
    uint32_t logicalAddress() const { return adp() | static_cast<uint32_t>(ado()) << 16; }
    uint16_t length() const { return length_; }
    uint8_t* data() { return header_ + ecat::kDatagramHeaderSize; }
    uint16_t workingCounter() const { return word(ecat::kDatagramHeaderSize + length_); }
    void countWork(uint16_t count)
    {
        setWord(ecat::kDatagramHeaderSize + length_, static_cast<uint16_t>(workingCounter() + count));
    }

private:
    uint16_t word(size_t at) const { return static_cast<uint16_t>(header_[at] | header_[at + 1] << 8); }
    void setWord(size_t at, uint16_t value)
    {
        header_[at] = static_cast<uint8_t>(value);
        header_[at + 1] = static_cast<uint8_t>(value >> 8);
    }

    uint8_t* header_;
    uint16_t length_;
};

// The datagrams of an EtherCAT frame (VLAN tag allowed), pointing into frame; nothing when the
// frame is no EtherCAT datagram frame or its lengths run past its end, as a controller drops
// a frame that fails its checks.
std::optional<std::vector<PassingDatagram>> datagramsOf(std::vector<uint8_t>& frame);

// Sets the source address bit that every controller sets when a frame passes it.
void markPassed(std::vector<uint8_t>& frame);
