/*
 * Builds datagrams for each addressing mode, and the little-endian byte layouts they carry. Every
 * constructor goes through make, which leaves index and working counter at their defaults of 0.
 * Reads carry a zeroed buffer of the requested length, which the answering slave overwrites.
 */
#include "Datagram.h"

#include <algorithm>

namespace {

Datagram make(ecat::Command command, uint16_t adp, uint16_t ado, std::vector<uint8_t> data)
{
    Datagram datagram;
    datagram.command = command;
    datagram.adp = adp;
    datagram.ado = ado;
    datagram.data = std::move(data);
    return datagram;
}

} // namespace

std::vector<uint8_t> wordBytes(uint16_t value)
{
    // Low byte first: 0x1234 gives {0x34, 0x12}.
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

std::vector<uint8_t> doubleWordBytes(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> syncManagerBytes(uint16_t start, uint16_t length, uint8_t control, bool enabled)
{
    // Eight bytes in register order: the status and PDI control bytes are written as 0, and the
    // activate byte carries only the enable flag.
    return {static_cast<uint8_t>(start),
            static_cast<uint8_t>(start >> 8),
            static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8),
            control,
            0,
            static_cast<uint8_t>(enabled ? ecat::sm::kActivateEnable : 0),
            0};
}

bool everyOneAnswered(const std::vector<Datagram>& datagrams)
{
    // An empty list counts as all answered. A counter of 0 (no slave) fails, and so does 2 or more
    // (several slaves took it).
    return std::all_of(datagrams.begin(), datagrams.end(), [](const Datagram& d) { return d.workingCounter == 1; });
}

Datagram brd(uint16_t ado, uint16_t length) { return make(ecat::Command::BRD, 0, ado, std::vector<uint8_t>(length)); }
Datagram bwr(uint16_t ado, std::vector<uint8_t> data) { return make(ecat::Command::BWR, 0, ado, std::move(data)); }

Datagram aprd(uint16_t position, uint16_t ado, uint16_t length)
{
    // Position 0 gives ADP 0 and position 1 gives 0xFFFF. Each slave increments the ADP as the
    // datagram passes, and the one that sees 0 takes it.
    return make(ecat::Command::APRD, positionAddress(position), ado, std::vector<uint8_t>(length));
}

Datagram apwr(uint16_t position, uint16_t ado, std::vector<uint8_t> data)
{
    return make(ecat::Command::APWR, positionAddress(position), ado, std::move(data));
}

Datagram fprd(uint16_t station, uint16_t ado, uint16_t length)
{
    return make(ecat::Command::FPRD, station, ado, std::vector<uint8_t>(length));
}

Datagram fpwr(uint16_t station, uint16_t ado, std::vector<uint8_t> data)
{
    return make(ecat::Command::FPWR, station, ado, std::move(data));
}

Datagram lrw(uint32_t logicalAddress, std::vector<uint8_t> data)
{
    // The 32-bit logical address is split over ADP (low word) and ADO (high word): 0x00012345
    // gives ADP 0x2345 and ADO 0x0001.
    return make(ecat::Command::LRW, static_cast<uint16_t>(logicalAddress), static_cast<uint16_t>(logicalAddress >> 16),
                std::move(data));
}
