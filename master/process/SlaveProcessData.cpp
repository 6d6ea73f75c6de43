#include "SlaveProcessData.h"

#include <algorithm>

SlaveProcessData::SlaveProcessData(std::vector<PdoEntryPlace> outputs, std::vector<PdoEntryPlace> inputs)
    : outputPlaces_(std::move(outputs)), inputPlaces_(std::move(inputs)), outputs_(bytesFor(outputPlaces_)),
      inputs_(bytesFor(inputPlaces_)) {}

size_t SlaveProcessData::bytesFor(const std::vector<PdoEntryPlace>& places) {
    uint32_t bits = 0;
    for (const PdoEntryPlace& place : places) {
        bits = std::max(bits, place.bitOffset + place.bitLength);
    }
    return (bits + 7) / 8;
}

const PdoEntryPlace* SlaveProcessData::find(const std::vector<PdoEntryPlace>& places, uint16_t index,
                                            uint8_t subindex) {
    for (const PdoEntryPlace& place : places) {
        if (place.index == index && place.subindex == subindex && place.bitLength > 0) {
            return &place;
        }
    }
    return nullptr;
}

bool SlaveProcessData::writeOutput(uint16_t index, uint8_t subindex, uint64_t value) {
    const PdoEntryPlace* place = find(outputPlaces_, index, subindex);
    if (place == nullptr) {
        return false;
    }
    writeBits(outputs_, place->bitOffset, place->bitLength, value);
    return true;
}

uint64_t SlaveProcessData::output(uint16_t index, uint8_t subindex) const {
    const PdoEntryPlace* place = find(outputPlaces_, index, subindex);
    return place == nullptr ? 0 : readBits(outputs_, place->bitOffset, place->bitLength);
}

uint64_t SlaveProcessData::input(uint16_t index, uint8_t subindex) const {
    const PdoEntryPlace* place = find(inputPlaces_, index, subindex);
    return place == nullptr ? 0 : readBits(inputs_, place->bitOffset, place->bitLength);
}

int64_t SlaveProcessData::signedInput(uint16_t index, uint8_t subindex) const {
    const PdoEntryPlace* place = find(inputPlaces_, index, subindex);
    if (place == nullptr) {
        return 0;
    }
    uint64_t bits = readBits(inputs_, place->bitOffset, place->bitLength);
    if (place->bitLength < 64 && (bits >> (place->bitLength - 1)) & 1) {
        bits |= ~uint64_t{0} << place->bitLength;
    }
    return static_cast<int64_t>(bits);
}

uint64_t readBits(const std::vector<uint8_t>& image, uint32_t bitOffset, uint8_t bitLength) {
    uint64_t value = 0;
    for (uint8_t bit = 0; bit < bitLength && bit < 64; ++bit) {
        const uint32_t at = bitOffset + bit;
        if (at / 8 < image.size() && (image[at / 8] >> (at % 8)) & 1) {
            value |= uint64_t{1} << bit;
        }
    }
    return value;
}

void writeBits(std::vector<uint8_t>& image, uint32_t bitOffset, uint8_t bitLength, uint64_t value) {
    for (uint8_t bit = 0; bit < bitLength && bit < 64; ++bit) {
        const uint32_t at = bitOffset + bit;
        if (at / 8 >= image.size()) {
            return;
        }
        const uint8_t mask = static_cast<uint8_t>(1u << (at % 8));
        image[at / 8] = ((value >> bit) & 1) ? (image[at / 8] | mask) : (image[at / 8] & ~mask);
    }
}
