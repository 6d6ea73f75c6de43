// A slave's SII EEPROM through its EEPROM interface registers (0x0500-0x050F): reads of
// words, a word written with the write enable bit, the checksum word recomputed after the
// configuration area changed, and the reload that makes the slave check it.
#pragma once

#include "Clock.h"
#include "FrameExchange.h"

#include <cstdint>
#include <vector>

// The master's own CRC of the configuration area (words 0-6 as 14 bytes, low byte first).
uint8_t siiConfigurationChecksum(const std::vector<uint16_t>& words);

class SiiAccess {
public:
    // How long the master waits for the EEPROM to finish one command.
    static constexpr int64_t kBusyTimeoutMs = 100;

    SiiAccess(FrameExchange& exchange, Clock& clock, uint16_t station)
        : exchange_(exchange), clock_(clock), station_(station)
    {
    }

    // Result codes of KdxResult.h: kKdxOk, or kKdxWorkingCounterError when the slave does not
    // answer, does not finish, or reports an EEPROM error.
    int16_t read(uint16_t word, size_t count, std::vector<uint16_t>& words);
    int16_t write(uint16_t word, uint16_t value);
    // Writes word 7 for the configuration area as it now is, then reloads it; an error when
    // the slave finds the checksum wrong after the reload.
    int16_t fixChecksumAndReload();

private:
    int16_t takeInterface();
    // Waits until the interface is not busy; the status word it then shows.
    int16_t awaitIdle(uint16_t& status);
    int16_t command(uint16_t control, uint16_t word, uint16_t& status);
    bool exchangeOne(Datagram& datagram);

    FrameExchange& exchange_;
    Clock& clock_;
    uint16_t station_;
    bool interfaceTaken_ = false;
};
