/*
 * Holds an SII image and carries out the master's EEPROM commands on it at once, keeping each
 * command's status word so that status() shows the last result. The constructor does the power-up
 * load. Its checksum result sets loaded() and the checksum error bit, which later commands other
 * than reload carry on unchanged.
 */
#include "SiiEeprom.h"

#include "EcatWire.h"
#include "SiiChecksum.h"

namespace control = ecat::sii::control;

namespace {

constexpr size_t kReadBytes = 8;

} // namespace

SiiEeprom::SiiEeprom(std::vector<uint8_t> image, KeepWord keep) : image_(std::move(image)), keep_(std::move(keep))
{
    status_ = reload();
}

uint16_t SiiEeprom::execute(uint16_t control, uint32_t wordAddress, uint8_t* dataRegister)
{
    switch (control & control::kCommandMask) {
    // Command 0 drops acknowledge and write-enable errors but keeps the checksum error until a
    // reload.
    case 0: status_ = control::kReads8Bytes | (status_ & control::kChecksumError); break; // clears errors
    case control::kCommandRead: status_ = read(wordAddress, dataRegister); break;
    case control::kCommandWrite: status_ = write(control, wordAddress, dataRegister); break;
    case control::kCommandReload:
    // Read and write bits set together are taken as a reload as well.
    case control::kCommandRead | control::kCommandWrite: // the other reading of "reload"
        status_ = reload();
        break;
    default: status_ = control::kReads8Bytes | control::kAcknowledgeError; break;
    }
    return status_;
}

uint16_t SiiEeprom::read(uint32_t wordAddress, uint8_t* dataRegister) const
{
    // Beyond the end the EEPROM reads as erased.
    for (size_t i = 0; i < kReadBytes; ++i) {
        // The word address becomes a byte offset in 64 bits so no 32-bit address can wrap; word
        // 0x10 reads bytes 0x20 to 0x27.
        const uint64_t at = 2ull * wordAddress + i;
        dataRegister[i] = at < image_.size() ? image_[at] : 0xFF;
    }
    return control::kReads8Bytes;
}

uint16_t SiiEeprom::write(uint16_t control, uint32_t wordAddress, const uint8_t* dataRegister)
{
    if (!(control & control::kWriteEnable)) return control::kReads8Bytes | control::kWriteEnableError;
    const uint64_t at = 2ull * wordAddress;
    // Both bytes of the word must lie inside the image; a write never grows it.
    if (at + 1 >= image_.size()) return control::kReads8Bytes | control::kAcknowledgeError;
    const uint16_t value = static_cast<uint16_t>(dataRegister[0] | dataRegister[1] << 8);
    // With no keep function every enabled in-range write goes through; a refusal leaves the image
    // unchanged.
    if (keep_ && !keep_(static_cast<uint16_t>(wordAddress), value))
        return control::kReads8Bytes | control::kAcknowledgeError;
    image_[at] = dataRegister[0];
    image_[at + 1] = dataRegister[1];
    return control::kReads8Bytes;
}

uint16_t SiiEeprom::reload()
{
    // Only a reload recomputes loaded_ from the image as it is now; writes leave it as it was.
    loaded_ = siiChecksumValid(image_);
    return control::kReads8Bytes | (loaded_ ? 0 : control::kChecksumError);
}
