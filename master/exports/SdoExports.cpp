// CoE SDO access and FoE through each slave's mailbox.
#include "FoeDownload.h"
#include "KdxResult.h"
#include "SdoCalls.h"
#include "WireLibrary.h"

#include <type_traits>

static_assert(std::is_same_v<decltype(&KDX_GetSdoObject), KDX_GetSdoObject_t>);
static_assert(std::is_same_v<decltype(&KDX_SetSdoObject), KDX_SetSdoObject_t>);
static_assert(std::is_same_v<decltype(&KDX_FirmwareUpdate), KDX_FirmwareUpdate_t>);

extern "C" {

// The caller's buffer holds size bytes (4 for size 0, which asks for the entry in its own
// length); the entry arrives in its bytes in the order they came over the wire, so a number
// stands in the low bytes of data.
int16_t KDX_GetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t* data,
                         uint32_t* abortCode)
{
    const CallArguments arguments = CallArguments().number(slave).index(index).number(subindex).number(size);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {data, abortCode}, module)) return result;
        SlaveMailbox mailbox = library.mailboxOf(slave, *module);
        SdoClient client(mailbox);
        return readSdo(client, module->sii.coeDetails, index, subindex, size, reinterpret_cast<uint8_t*>(data),
                       *abortCode);
    });
}

int16_t KDX_SetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                         uint32_t* abortCode)
{
    const CallArguments arguments =
        CallArguments().number(slave).index(index).number(subindex).number(size).number(value);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {abortCode}, module)) return result;
        SlaveMailbox mailbox = library.mailboxOf(slave, *module);
        SdoClient client(mailbox);
        return writeSdo(client, index, subindex, size, value, *abortCode);
    });
}

int16_t KDX_FirmwareUpdate(uint32_t slave, const char* fileName, const char* fullPath)
{
    const CallArguments arguments = CallArguments().number(slave).text(fileName).text(fullPath);
    return runExport(__func__, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, {fileName, fullPath}, module)) return result;
        std::string image;
        if (const int16_t result = readFirmwareFile(fullPath, image)) return result;
        SlaveMailbox mailbox = library.mailboxOf(slave, *module);
        return writeFirmware(mailbox, fileName, image);
    });
}

} // extern "C"
