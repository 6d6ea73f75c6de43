// One slave's outputs and inputs in the cyclic image, addressed by the object entries its PDOs
// map. The places come from the slave's PDO layout; the bytes are the slave's stretch of the
// image that the cyclic exchange sends and receives. Values are little-endian bit fields of up
// to 64 bits at any bit offset, as EtherCAT packs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PdoEntryPlace {
    uint16_t index = 0;
    uint8_t subindex = 0;
    uint8_t bitLength = 0;
    uint32_t bitOffset = 0; // from bit 0 of the slave's first output (or input) byte
};

class SlaveProcessData {
public:
    SlaveProcessData() = default;
    SlaveProcessData(std::vector<PdoEntryPlace> outputs, std::vector<PdoEntryPlace> inputs);

    size_t outputBytes() const { return outputs_.size(); }
    size_t inputBytes() const { return inputs_.size(); }

    bool hasOutput(uint16_t index, uint8_t subindex) const { return find(outputPlaces_, index, subindex) != nullptr; }
    bool hasInput(uint16_t index, uint8_t subindex) const { return find(inputPlaces_, index, subindex) != nullptr; }

    // Sets a mapped output entry to the low bits of value; an entry not mapped is left alone
    // and reported false.
    bool writeOutput(uint16_t index, uint8_t subindex, uint64_t value);
    // What the output entry holds now (0 when not mapped).
    uint64_t output(uint16_t index, uint8_t subindex) const;
    // A mapped input entry's bits, zero-extended or sign-extended from its bit length; 0 when
    // it is not mapped.
    uint64_t input(uint16_t index, uint8_t subindex) const;
    int64_t signedInput(uint16_t index, uint8_t subindex) const;

    // The bytes the cyclic exchange sends (outputs) and fills (inputs).
    std::vector<uint8_t>& outputImage() { return outputs_; }
    const std::vector<uint8_t>& outputImage() const { return outputs_; }
    std::vector<uint8_t>& inputImage() { return inputs_; }
    const std::vector<uint8_t>& inputImage() const { return inputs_; }

private:
    static const PdoEntryPlace* find(const std::vector<PdoEntryPlace>& places, uint16_t index, uint8_t subindex);
    static size_t bytesFor(const std::vector<PdoEntryPlace>& places);

    std::vector<PdoEntryPlace> outputPlaces_;
    std::vector<PdoEntryPlace> inputPlaces_;
    std::vector<uint8_t> outputs_;
    std::vector<uint8_t> inputs_;
};

// Bit fields of a little-endian byte image: bitLength (1 to 64) bits from bitOffset.
uint64_t readBits(const std::vector<uint8_t>& image, uint32_t bitOffset, uint8_t bitLength);
void writeBits(std::vector<uint8_t>& image, uint32_t bitOffset, uint8_t bitLength, uint64_t value);
