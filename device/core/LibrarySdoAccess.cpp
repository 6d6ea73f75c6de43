/*
 * Adapts the SdoAccess interface to one slave of the device library, so the store sequences run
 * against real hardware; each call forwards the bound slave number unchanged.
 */
#include "LibrarySdoAccess.h"

#include "TamselKordaxLib.h"

int16_t LibrarySdoAccess::read(uint16_t index, uint8_t subindex, uint16_t size, uint32_t& value)
{
    // The abort code is filled by the library but dropped here; only the result code reaches the
    // caller.
    uint32_t abortCode = 0;
    return lib_.KDX_GetSdoObject(slave_, index, subindex, size, value, abortCode);
}

int16_t LibrarySdoAccess::write(uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
{
    uint32_t abortCode = 0;
    return lib_.KDX_SetSdoObject(slave_, index, subindex, size, value, abortCode);
}
