// SDO access to one slave through the device library.
#pragma once

#include "StoreSequence.h"

class TamselKordaxLib;

class LibrarySdoAccess : public SdoAccess {
public:
    LibrarySdoAccess(TamselKordaxLib& lib, uint32_t slave) : lib_(lib), slave_(slave) {}

    int16_t read(uint16_t index, uint8_t subindex, uint16_t size, uint32_t& value) override;
    int16_t write(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value) override;

private:
    TamselKordaxLib& lib_;
    uint32_t slave_;
};
