// The one binding of the device library: loads it once, resolves every function once into
// a typed pointer, and offers each function with C++ arguments. Nothing else in the utility
// touches the library's C interface.
#pragma once

#include "KdxApi.h"

#include <glibmm/module.h>

#include <memory>
#include <stdexcept>
#include <string>

class DeviceLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TamselKordaxLib {
public:
    static constexpr const char* kDefaultPath = "./KordaxMotion.dll";

    // Throws DeviceLibraryError naming the file (missing, damaged or no library) or the first
    // missing function.
    explicit TamselKordaxLib(const std::string& path = kDefaultPath);
    TamselKordaxLib(const TamselKordaxLib&) = delete;
    TamselKordaxLib& operator=(const TamselKordaxLib&) = delete;

    int16_t KDX_GetAdapterInfo(uint16_t& count, uint16_t adapter, std::string& rawName);
    int16_t KDX_Init(uint16_t adapter, uint32_t& slaveCount);
    int16_t KDX_GetDeviceName(uint16_t slave, std::string& rawName);
    int16_t KDX_Read_Alias(uint32_t slave, uint16_t& alias);
    int16_t KDX_Write_Alias(uint32_t slave, uint16_t alias);
    // Both texts already in the platform's file-name encoding.
    int16_t KDX_FirmwareUpdate(uint32_t slave, const std::string& fileName, const std::string& fullPath);

    // Reads size bytes into a buffer of at least that size (never less than 4 bytes); the
    // value is taken from its first 4 bytes, so larger transfers cannot overrun it.
    int16_t KDX_GetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t& data,
                             uint32_t& abortCode);
    int16_t KDX_SetSdoObject(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value,
                             uint32_t& abortCode);
    int16_t KDX_GetMasterState(uint32_t& linkUp, uint32_t& slaveResp, uint32_t& alState, uint32_t& workingCounter);
    int16_t KDX_StartDeviceOpTask(uint16_t adapter, uint16_t cycle, uint32_t timeout);
    int16_t KDX_StopDeviceOpTask(uint16_t adapter);

    int16_t KDX_MC_SetAxisServoON(uint32_t slave, uint16_t axis, uint8_t on);
    int16_t KDX_MC_GetAxisActualPos(uint32_t slave, uint16_t axis, int32_t& position);
    int16_t KDX_MC_GetAxisActualVel(uint32_t slave, uint16_t axis, int32_t& velocity);
    int16_t KDX_MC_GetAxisState(uint32_t slave, uint16_t axis, int8_t& state);
    int16_t KDX_MC_GetAxisDI(uint32_t slave, uint16_t axis, uint16_t& inputs);
    int16_t KDX_MC_ResetAxisError(uint32_t slave, uint16_t axis);
    int16_t KDX_MC_ResetAxisCounter(uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position);
    int16_t KDX_MC_AxisMoveAbs(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                               uint32_t deceleration, int32_t position);
    int16_t KDX_MC_AxisMoveRel(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                               uint32_t deceleration, int32_t distance);
    int16_t KDX_MC_AxisMoveVel(uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,
                               uint32_t deceleration);
    int16_t KDX_MC_AxisStop(uint32_t slave, uint16_t axis);
    int16_t KDX_MC_AxisHomeStart(uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed,
                                 uint32_t zeroSpeed, uint32_t acceleration, uint32_t deceleration, int32_t offset,
                                 uint8_t option, double timeout);

    int16_t KDX_MC_GetEncCount(uint32_t slave, uint16_t channel, int32_t& count);
    int16_t KDX_MC_GetEncLatchCount(uint32_t slave, uint16_t channel, int8_t& latchIndex, int32_t& latchedCount);
    int16_t KDX_MC_ResetEncCount(uint32_t slave, uint16_t channel);
    int16_t KDX_MC_ResetEncLatchCount(uint32_t slave, uint16_t channel);
    int16_t KDX_MC_EnableEncLatch(uint32_t slave, uint16_t channel, uint8_t enable);
    int16_t KDX_MC_EnableEncExLatch(uint32_t slave, uint16_t channel, uint8_t enable);
    int16_t KDX_MC_GetEncExLatchCount(uint32_t slave, uint16_t channel, int32_t& first, int32_t& second);
    int16_t KDX_MC_GetEncNextComparePos(uint32_t slave, uint16_t channel, int8_t& valid, int32_t& position);
    int16_t KDX_MC_EnableEncEquidCompare(uint32_t slave, uint16_t channel, int8_t direction, int32_t firstPosition,
                                         int32_t interval);
    int16_t KDX_MC_EnableEncArrayCompare(uint32_t slave, uint16_t channel);

private:
    std::unique_ptr<Glib::Module> module_;
#define KDX_DECLARE_MEMBER(name, params) name##_t p_##name = nullptr;
    KDX_FUNCTIONS(KDX_DECLARE_MEMBER)
#undef KDX_DECLARE_MEMBER
};
