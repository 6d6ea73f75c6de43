/*
 * Loads the device library through Glib::Module after checking the file, then binds each function
 * named in the KDX_FUNCTIONS list to a typed member pointer. The wrappers turn C++ references and
 * strings into the pointer and buffer arguments each C function takes, and return the library's
 * result code unchanged. Every pointer starts null, and a missing file or function throws out of
 * the constructor, so no object exists with a null pointer.
 */
#include "TamselKordaxLib.h"

#include "SharedLibraryFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Loads the library unless its file is damaged; a loader would map a file cut short and
// fault on its first touch of the missing part.
std::unique_ptr<Glib::Module> loadLibrary(const std::string& path)
{
    // Receives the description that is put into the exception when the file check fails.
    std::string damage;
    if (!sharedLibraryIsWhole(path, &damage))
        throw DeviceLibraryError("cannot load the device library " + path + ": " + damage);
    // MODULE_BIND_LOCAL keeps the library's symbols out of the global lookup scope.
    return std::make_unique<Glib::Module>(path, Glib::MODULE_BIND_LOCAL);
}

} // namespace

TamselKordaxLib::TamselKordaxLib(const std::string& path) : module_(loadLibrary(path))
{
    // A Glib::Module tests false when loading failed, and get_last_error supplies the loader's
    // reason for the message.
    if (!*module_)
        throw DeviceLibraryError("cannot load the device library " + path + ": " + Glib::Module::get_last_error());
    // The pointer's type is deduced for each member, and the symbol is cast to that type. A symbol
    // that resolves to null counts as missing.
    auto resolve = [&](const char* name, auto& pointer) {
        void* symbol = nullptr;
        if (!module_->get_symbol(name, symbol) || !symbol)
            throw DeviceLibraryError("the device library " + path + " has no function " + name);
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(symbol);
    };
// Each list entry expands to resolve("name", p_name) and params is unused. Entries resolve in list
// order, so the first missing one is the one reported.
#define KDX_RESOLVE(name, params) resolve(#name, p_##name);
    KDX_FUNCTIONS(KDX_RESOLVE)
#undef KDX_RESOLVE
}

namespace {

std::string nameFrom(const char (&buffer)[kKdxNameBufferSize])
{
    // strnlen is bounded by the array size, so a buffer without a terminator still stops at its
    // end.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

} // namespace

int16_t TamselKordaxLib::KDX_GetAdapterInfo(uint16_t& count, uint16_t adapter, std::string& rawName)
{
    // Zero-filled so that a call writing nothing yields the empty name.
    char buffer[kKdxNameBufferSize] = {};
    const int16_t result = p_KDX_GetAdapterInfo(&count, adapter, buffer);
    // The last byte is forced to a terminator even if the library filled the whole buffer, so a
    // name holds at most kKdxNameBufferSize - 1 bytes. These bytes are passed on without any
    // encoding conversion.
    buffer[kKdxNameBufferSize - 1] = '\0';
    rawName = nameFrom(buffer);
    return result;
}

// The slave count comes back through the pointer to the caller's variable.
int16_t TamselKordaxLib::KDX_Init(uint16_t adapter, uint32_t& slaveCount) { return p_KDX_Init(adapter, &slaveCount); }

int16_t TamselKordaxLib::KDX_GetDeviceName(uint16_t slave, std::string& rawName)
{
    char buffer[kKdxNameBufferSize] = {};
    // Same buffer handling as KDX_GetAdapterInfo.
    const int16_t result = p_KDX_GetDeviceName(slave, buffer);
    buffer[kKdxNameBufferSize - 1] = '\0';
    rawName = nameFrom(buffer);
    return result;
}

int16_t TamselKordaxLib::KDX_Read_Alias(uint32_t slave, uint16_t& alias) { return p_KDX_Read_Alias(slave, &alias); }

int16_t TamselKordaxLib::KDX_Write_Alias(uint32_t slave, uint16_t alias) { return p_KDX_Write_Alias(slave, alias); }

int16_t TamselKordaxLib::KDX_FirmwareUpdate(uint32_t slave, const std::string& fileName, const std::string& fullPath)
{
    // The c_str pointers live only while the strings do, which covers this call.
    return p_KDX_FirmwareUpdate(slave, fileName.c_str(), fullPath.c_str());
}

int16_t TamselKordaxLib::KDX_GetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size,
                                          uint32_t& data, uint32_t& abortCode)
{
    // The size is rounded up to whole 4-byte words, with at least one word. Size 1 or 0 gives one
    // word and size 6 gives two. Bytes the transfer does not fill stay 0.
    std::vector<uint32_t> buffer((std::max<size_t>(size, 4) + 3) / 4, 0);
    const int16_t result = p_KDX_GetSdoObject(slave, index, subindex, size, buffer.data(), &abortCode);
    // Only the first word is returned; any further words read are dropped.
    data = buffer[0];
    return result;
}

int16_t TamselKordaxLib::KDX_SetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size,
                                          uint32_t value, uint32_t& abortCode)
{
    // The value goes by value, and only the abort code is returned through a pointer.
    return p_KDX_SetSdoObject(slave, index, subindex, size, value, &abortCode);
}

int16_t TamselKordaxLib::KDX_GetMasterState(uint32_t& linkUp, uint32_t& slaveResp, uint32_t& alState,
                                            uint32_t& workingCounter)
{
    // All four outputs are written through pointers into the caller's variables.
    return p_KDX_GetMasterState(&linkUp, &slaveResp, &alState, &workingCounter);
}

int16_t TamselKordaxLib::KDX_StartDeviceOpTask(uint16_t adapter, uint16_t cycle, uint32_t timeout)
{
    // Forwards the adapter, cycle and timeout unchanged; the result code is the only feedback.
    return p_KDX_StartDeviceOpTask(adapter, cycle, timeout);
}

int16_t TamselKordaxLib::KDX_StopDeviceOpTask(uint16_t adapter) { return p_KDX_StopDeviceOpTask(adapter); }

int16_t TamselKordaxLib::KDX_MC_SetAxisServoON(uint32_t slave, uint16_t axis, uint8_t on)
{
    // The on flag is forwarded as given, without being narrowed to 0 or 1.
    return p_KDX_MC_SetAxisServoON(slave, axis, on);
}

int16_t TamselKordaxLib::KDX_MC_GetAxisActualPos(uint32_t slave, uint16_t axis, int32_t& position)
{
    // Position, velocity, state and inputs in these getters all come back through pointers into
    // the caller's variable.
    return p_KDX_MC_GetAxisActualPos(slave, axis, &position);
}

int16_t TamselKordaxLib::KDX_MC_GetAxisActualVel(uint32_t slave, uint16_t axis, int32_t& velocity)
{
    return p_KDX_MC_GetAxisActualVel(slave, axis, &velocity);
}

int16_t TamselKordaxLib::KDX_MC_GetAxisState(uint32_t slave, uint16_t axis, int8_t& state)
{
    return p_KDX_MC_GetAxisState(slave, axis, &state);
}

int16_t TamselKordaxLib::KDX_MC_GetAxisDI(uint32_t slave, uint16_t axis, uint16_t& inputs)
{
    return p_KDX_MC_GetAxisDI(slave, axis, &inputs);
}

int16_t TamselKordaxLib::KDX_MC_ResetAxisError(uint32_t slave, uint16_t axis)
{
    return p_KDX_MC_ResetAxisError(slave, axis);
}

int16_t TamselKordaxLib::KDX_MC_ResetAxisCounter(uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position)
{
    return p_KDX_MC_ResetAxisCounter(slave, axis, encoder, position);
}

int16_t TamselKordaxLib::KDX_MC_AxisMoveAbs(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                                            uint32_t deceleration, int32_t position)
{
    // The move wrappers forward every argument in the declared order, without range checks.
    return p_KDX_MC_AxisMoveAbs(slave, axis, velocity, acceleration, deceleration, position);
}

int16_t TamselKordaxLib::KDX_MC_AxisMoveRel(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                                            uint32_t deceleration, int32_t distance)
{
    return p_KDX_MC_AxisMoveRel(slave, axis, velocity, acceleration, deceleration, distance);
}

int16_t TamselKordaxLib::KDX_MC_AxisMoveVel(uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,
                                            uint32_t deceleration)
{
    return p_KDX_MC_AxisMoveVel(slave, axis, velocity, acceleration, deceleration);
}

int16_t TamselKordaxLib::KDX_MC_AxisStop(uint32_t slave, uint16_t axis) { return p_KDX_MC_AxisStop(slave, axis); }

int16_t TamselKordaxLib::KDX_MC_AxisHomeStart(uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed,
                                              uint32_t zeroSpeed, uint32_t acceleration, uint32_t deceleration,
                                              int32_t offset, uint8_t option, double timeout)
{
    // All ten arguments pass in the same order, and the timeout stays a double.
    return p_KDX_MC_AxisHomeStart(slave, axis, method, switchSpeed, zeroSpeed, acceleration, deceleration, offset,
                                  option, timeout);
}

int16_t TamselKordaxLib::KDX_MC_GetEncCount(uint32_t slave, uint16_t channel, int32_t& count)
{
    return p_KDX_MC_GetEncCount(slave, channel, &count);
}

int16_t TamselKordaxLib::KDX_MC_GetEncLatchCount(uint32_t slave, uint16_t channel, int8_t& latchIndex,
                                                 int32_t& latchedCount)
{
    // Two outputs: the latch index and the latched count.
    return p_KDX_MC_GetEncLatchCount(slave, channel, &latchIndex, &latchedCount);
}

int16_t TamselKordaxLib::KDX_MC_ResetEncCount(uint32_t slave, uint16_t channel)
{
    return p_KDX_MC_ResetEncCount(slave, channel);
}

int16_t TamselKordaxLib::KDX_MC_ResetEncLatchCount(uint32_t slave, uint16_t channel)
{
    return p_KDX_MC_ResetEncLatchCount(slave, channel);
}

int16_t TamselKordaxLib::KDX_MC_EnableEncLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return p_KDX_MC_EnableEncLatch(slave, channel, enable);
}

int16_t TamselKordaxLib::KDX_MC_EnableEncExLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return p_KDX_MC_EnableEncExLatch(slave, channel, enable);
}

int16_t TamselKordaxLib::KDX_MC_GetEncExLatchCount(uint32_t slave, uint16_t channel, int32_t& first, int32_t& second)
{
    // Both latched values come back through separate pointers.
    return p_KDX_MC_GetEncExLatchCount(slave, channel, &first, &second);
}

int16_t TamselKordaxLib::KDX_MC_GetEncNextComparePos(uint32_t slave, uint16_t channel, int8_t& valid,
                                                     int32_t& position)
{
    // The valid flag and the position are returned together through two pointers.
    return p_KDX_MC_GetEncNextComparePos(slave, channel, &valid, &position);
}

int16_t TamselKordaxLib::KDX_MC_EnableEncEquidCompare(uint32_t slave, uint16_t channel, int8_t direction,
                                                      int32_t firstPosition, int32_t interval)
{
    // The direction, first position and interval are forwarded unchanged.
    return p_KDX_MC_EnableEncEquidCompare(slave, channel, direction, firstPosition, interval);
}

int16_t TamselKordaxLib::KDX_MC_EnableEncArrayCompare(uint32_t slave, uint16_t channel)
{
    // Takes only the slave and channel, so the array being compared is not passed through this
    // call.
    return p_KDX_MC_EnableEncArrayCompare(slave, channel);
}
