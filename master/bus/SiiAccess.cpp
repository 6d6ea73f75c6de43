/*
 * Reads and writes a slave's SII EEPROM through its SII registers, one word address per command.
 * Each command first takes the interface for the master, waits for the busy bit to clear and
 * clears old error bits, then writes control word and address together and waits again. Reads then
 * fetch four or eight data bytes; writes put the data word in place first. fixChecksumAndReload
 * recomputes the configuration checksum over the leading words, then has the slave reload and
 * check it.
 */
#include "SiiAccess.h"

#include "KdxResult.h"

namespace reg = ecat::reg;
namespace control = ecat::sii::control;

// A CRC-8 over the first kChecksumBytes bytes, low byte of each word first, shifting left; words
// missing from the vector count as 0.
uint8_t siiConfigurationChecksum(const std::vector<uint16_t>& words)
{
    uint8_t crc = ecat::sii::kChecksumInitial;
    for (size_t byte = 0; byte < ecat::sii::kChecksumBytes; ++byte) {
        const uint16_t word = byte / 2 < words.size() ? words[byte / 2] : 0;
        crc ^= static_cast<uint8_t>(byte % 2 ? word >> 8 : word);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ ecat::sii::kChecksumPolynomial : crc << 1);
    }
    return crc;
}

bool SiiAccess::exchangeOne(Datagram& datagram)
{
    // The datagram is moved into a one-element list and back, so the caller sees the reply data.
    std::vector<Datagram> one{std::move(datagram)};
    // A working counter of exactly 1 means the addressed slave took the datagram.
    const bool answered = exchange_.exchange(one) && one[0].workingCounter == 1;
    datagram = std::move(one[0]);
    return answered;
}

int16_t SiiAccess::takeInterface()
{
    // Taken once per SiiAccess object; later commands skip the write.
    if (interfaceTaken_) return kKdxOk;
    Datagram owner = fpwr(station_, reg::kSiiConfig, {0x00});
    if (!exchangeOne(owner)) return kKdxWorkingCounterError;
    interfaceTaken_ = true;
    return kKdxOk;
}

int16_t SiiAccess::awaitIdle(uint16_t& status)
{
    const int64_t deadline = clock_.nowMs() + kBusyTimeoutMs;
    while (true) {
        Datagram poll = fprd(station_, reg::kSiiControl, 2);
        if (!exchangeOne(poll)) return kKdxWorkingCounterError;
        status = poll.word();
        if (!(status & control::kBusy)) return kKdxOk;
        // Polled every millisecond until kBusyTimeoutMs; a timeout is reported as a working
        // counter error.
        if (clock_.nowMs() >= deadline) return kKdxWorkingCounterError;
        clock_.sleepMs(1);
    }
}

int16_t SiiAccess::command(uint16_t controlWord, uint16_t word, uint16_t& status)
{
    if (const int16_t result = takeInterface()) return result;
    if (const int16_t result = awaitIdle(status)) return result;
    // Leftover error bits other than the checksum error are cleared by writing 0 before the new
    // command.
    if (status & control::kErrorMask & ~control::kChecksumError) {
        Datagram clear = fpwr(station_, reg::kSiiControl, wordBytes(0));
        if (!exchangeOne(clear)) return kKdxWorkingCounterError;
    }
    // The control word, then the address as a 32-bit value, in one 6-byte write starting at the
    // control register.
    std::vector<uint8_t> request = wordBytes(controlWord);
    for (uint8_t byte : doubleWordBytes(word)) request.push_back(byte);
    Datagram start = fpwr(station_, reg::kSiiControl, request);
    if (!exchangeOne(start)) return kKdxWorkingCounterError;
    if (const int16_t result = awaitIdle(status)) return result;
    // Only acknowledge and write-enable errors fail the command; a checksum error is left to the
    // caller.
    return status & (control::kAcknowledgeError | control::kWriteEnableError) ? kKdxWorkingCounterError : kKdxOk;
}

int16_t SiiAccess::read(uint16_t word, size_t count, std::vector<uint16_t>& words)
{
    words.clear();
    while (words.size() < count) {
        uint16_t status = 0;
        // The address advances by the words already taken, e.g. 5 words with 4-byte reads use
        // word, word+2 and word+4, keeping one word of the last.
        const auto at = static_cast<uint16_t>(word + words.size());
        if (const int16_t result = command(control::kCommandRead, at, status)) return result;
        // The status tells whether this slave returns 8 bytes per read.
        const uint16_t bytes = status & control::kReads8Bytes ? 8 : 4;
        Datagram data = fprd(station_, reg::kSiiData, bytes);
        if (!exchangeOne(data)) return kKdxWorkingCounterError;
        for (size_t n = 0; n < bytes / 2u && words.size() < count; ++n) words.push_back(data.word(2 * n));
    }
    return kKdxOk;
}

int16_t SiiAccess::write(uint16_t word, uint16_t value)
{
    if (const int16_t result = takeInterface()) return result;
    uint16_t status = 0;
    if (const int16_t result = awaitIdle(status)) return result;
    // The data first, then the command with the write enable bit in the same word.
    Datagram data = fpwr(station_, reg::kSiiData, wordBytes(value));
    if (!exchangeOne(data)) return kKdxWorkingCounterError;
    // command waits for idle again, so the write ends only once the slave has finished.
    return command(control::kCommandWrite | control::kWriteEnable, word, status);
}

int16_t SiiAccess::fixChecksumAndReload()
{
    std::vector<uint16_t> configuration;
    // Reads the kChecksumBytes / 2 words the checksum covers.
    if (const int16_t result = read(0, ecat::sii::kChecksumBytes / 2, configuration)) return result;
    // The CRC byte is written as a whole word, so that word's high byte becomes 0.
    if (const int16_t result = write(ecat::sii::word::kChecksum, siiConfigurationChecksum(configuration)))
        return result;
    uint16_t status = 0;
    if (const int16_t result = command(control::kCommandReload, 0, status)) return result;
    // After the reload, the checksum error bit shows whether the slave accepts the new checksum.
    return status & control::kChecksumError ? kKdxWorkingCounterError : kKdxOk;
}
