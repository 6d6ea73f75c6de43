/*
 * Sets up and uses a module's process data layout. prepare asks pdoLayout for the output and input
 * layouts and keeps them only when both are valid and their byte counts equal the SM2 and SM3
 * lengths. After that, unpackOutputs and packInputs copy bits between the raw images and the
 * dictionary entries, at each mapped entry's bit offset.
 */
#include "ProcessImage.h"

#include "AlStatusCodes.h"
#include "Failure.h"

#include <algorithm>
#include <vector>

namespace {

uint16_t refuse(uint16_t code, const std::string& why, std::string* reason)
{
    failWith(reason, why);
    return code;
}

std::string lengthMismatch(const char* syncManager, uint16_t length, const PdoImage& image)
{
    return std::string(syncManager) + " is " + std::to_string(length) + " bytes long, the assigned PDOs " +
           std::to_string(image.bytes());
}

} // namespace

uint16_t ProcessImage::prepare(const ObjectDictionary& dictionary, uint16_t outputBytes, uint16_t inputBytes,
                               std::string* reason)
{
    const PdoLayout outputs = pdoLayout(dictionary, PdoDirection::Outputs);
    if (!outputs) return refuse(kAlStatusInvalidOutputMapping, outputs.error, reason);
    const PdoLayout inputs = pdoLayout(dictionary, PdoDirection::Inputs);
    if (!inputs) return refuse(kAlStatusInvalidInputMapping, inputs.error, reason);
    // Outputs are checked before inputs, so when both lengths mismatch, the output code and reason
    // are the ones returned.
    if (outputBytes != outputs.image.bytes())
        return refuse(kAlStatusInvalidOutputConfiguration, lengthMismatch("SM2", outputBytes, outputs.image), reason);
    if (inputBytes != inputs.image.bytes())
        return refuse(kAlStatusInvalidInputConfiguration, lengthMismatch("SM3", inputBytes, inputs.image), reason);
    // Nothing is stored until every check passes, which keeps an earlier layout intact on refusal.
    outputs_ = outputs.image;
    inputs_ = inputs.image;
    prepared_ = true;
    return kAlStatusNoError;
}

void ProcessImage::unpackOutputs(const uint8_t* image, ObjectDictionary& dictionary) const
{
    for (const MappedEntry& mapped : outputs_.entries) {
        // Each entry gets whole bytes, rounded up: a 12-bit entry is written as 2 bytes whose top
        // 4 bits stay zero.
        std::vector<uint8_t> bytes((mapped.bits + 7) / 8, 0);
        copyBits(image, mapped.bitOffset, bytes.data(), 0, mapped.bits);
        dictionary.setRawBytes(mapped.entry.index, mapped.entry.subindex, bytes);
    }
}

void ProcessImage::packInputs(const ObjectDictionary& dictionary, uint8_t* image) const
{
    // Zeroing first means that unmapped gaps and mapped entries with no cell in the dictionary
    // both read 0.
    std::fill(image, image + inputs_.bytes(), 0);
    for (const MappedEntry& mapped : inputs_.entries)
        if (const DictionaryCell* cell = dictionary.cell(mapped.entry.index, mapped.entry.subindex))
            copyBits(cell->bytes.data(), 0, image, mapped.bitOffset, mapped.bits);
}
