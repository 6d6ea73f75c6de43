// One datagram as the master sends it and takes it back: command, index, address, data and
// working counter. Short constructors for the addressing modes the master uses.
#pragma once

#include "EcatWire.h"

#include <cstdint>
#include <vector>

struct Datagram {
    ecat::Command command = ecat::Command::NOP;
    uint8_t index = 0;
    uint16_t adp = 0; // position, station address, or the logical address's low word
    uint16_t ado = 0; // register or memory offset, or the logical address's high word
    std::vector<uint8_t> data;
    uint16_t workingCounter = 0;

    uint16_t word(size_t at = 0) const { return static_cast<uint16_t>(data.at(at) | data.at(at + 1) << 8); }
    uint32_t doubleWord(size_t at = 0) const { return word(at) | static_cast<uint32_t>(word(at + 2)) << 16; }
};

// The ADP that auto-increment addressing gives the slave at this position (0 = first).
constexpr uint16_t positionAddress(uint16_t position) { return static_cast<uint16_t>(0x10000 - position); }

// Little-endian bytes of a number.
std::vector<uint8_t> wordBytes(uint16_t value);
std::vector<uint8_t> doubleWordBytes(uint32_t value);

// A sync manager's register bytes: start, length, control byte, status, activate (enabled or
// not), PDI control.
std::vector<uint8_t> syncManagerBytes(uint16_t start, uint16_t length, uint8_t control, bool enabled);

// Whether every datagram came back taken by one slave (working counter 1), as each of a
// batch of reads or writes addressed to one slave must.
bool everyOneAnswered(const std::vector<Datagram>& datagrams);

Datagram brd(uint16_t ado, uint16_t length);
Datagram bwr(uint16_t ado, std::vector<uint8_t> data);
Datagram aprd(uint16_t position, uint16_t ado, uint16_t length);
Datagram apwr(uint16_t position, uint16_t ado, std::vector<uint8_t> data);
Datagram fprd(uint16_t station, uint16_t ado, uint16_t length);
Datagram fpwr(uint16_t station, uint16_t ado, std::vector<uint8_t> data);
Datagram lrw(uint32_t logicalAddress, std::vector<uint8_t> data);
