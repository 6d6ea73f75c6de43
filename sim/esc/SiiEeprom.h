// The SII EEPROM of a slave controller and the interface the master reaches it through
// (registers 0x0500-0x050F): reads of four words, writes of one word with the write enable
// bit, and a reload that checks the configuration area's checksum. Commands finish at once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class SiiEeprom {
public:
    // keep(word, value) is asked before a word is written, so that what must survive a power
    // cycle (the alias) is kept; false refuses the write.
    using KeepWord = std::function<bool(uint16_t word, uint16_t value)>;

    SiiEeprom(std::vector<uint8_t> image, KeepWord keep);

    const std::vector<uint8_t>& image() const { return image_; }
    // True when the configuration area's checksum was right at the last load.
    bool loaded() const { return loaded_; }

    // Carries out the command of a control word written by the master on the word address,
    // with the 8 bytes of the data register (read into, or its first word written); returns
    // the status word the control register then shows.
    uint16_t execute(uint16_t control, uint32_t wordAddress, uint8_t* dataRegister);
    // The status word before any command.
    uint16_t status() const { return status_; }

private:
    uint16_t read(uint32_t wordAddress, uint8_t* dataRegister) const;
    uint16_t write(uint16_t control, uint32_t wordAddress, const uint8_t* dataRegister);
    uint16_t reload();

    std::vector<uint8_t> image_;
    KeepWord keep_;
    bool loaded_ = false;
    uint16_t status_ = 0;
};
