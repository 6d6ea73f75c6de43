// The device library's C interface: one row per function, with the argument widths that
// the utility and the virtual network agree on. The binding resolves every row once; the
// virtual network checks its exports against the same rows.
#pragma once

#include <cstdint>

// X(name, parameter list)
#define KDX_FUNCTIONS(X)                                                                             \
    X(KDX_GetAdapterInfo, (uint16_t * count, uint16_t adapter, char* name))                           \
    X(KDX_Init, (uint16_t adapter, uint32_t * slaveCount))                                           \
    X(KDX_GetDeviceName, (uint16_t slave, char* name))                                               \
    X(KDX_Read_Alias, (uint32_t slave, uint16_t * alias))                                            \
    X(KDX_Write_Alias, (uint32_t slave, uint16_t alias))                                             \
    X(KDX_FirmwareUpdate, (uint32_t slave, const char* fileName, const char* fullPath))              \
    X(KDX_GetSdoObject, (uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size,            \
                         uint32_t * data, uint32_t * abortCode))                                     \
    X(KDX_SetSdoObject, (uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size,            \
                         uint32_t value, uint32_t * abortCode))                                      \
    X(KDX_GetMasterState, (uint32_t * linkUp, uint32_t * slaveResp, uint32_t * alState,              \
                           uint32_t * workingCounter))                                               \
    X(KDX_StartDeviceOpTask, (uint16_t adapter, uint16_t cycle, uint32_t timeout))                   \
    X(KDX_StopDeviceOpTask, (uint16_t adapter))                                                      \
    X(KDX_MC_SetAxisServoON, (uint32_t slave, uint16_t axis, uint8_t on))                            \
    X(KDX_MC_GetAxisActualPos, (uint32_t slave, uint16_t axis, int32_t * position))                  \
    X(KDX_MC_GetAxisActualVel, (uint32_t slave, uint16_t axis, int32_t * velocity))                  \
    X(KDX_MC_GetAxisState, (uint32_t slave, uint16_t axis, int8_t * state))                          \
    X(KDX_MC_GetAxisDI, (uint32_t slave, uint16_t axis, uint16_t * inputs))                          \
    X(KDX_MC_ResetAxisError, (uint32_t slave, uint16_t axis))                                        \
    X(KDX_MC_ResetAxisCounter, (uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position))   \
    X(KDX_MC_AxisMoveAbs, (uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,  \
                           uint32_t deceleration, int32_t position))                                 \
    X(KDX_MC_AxisMoveRel, (uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,  \
                           uint32_t deceleration, int32_t distance))                                 \
    X(KDX_MC_AxisMoveVel, (uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,   \
                           uint32_t deceleration))                                                   \
    X(KDX_MC_AxisStop, (uint32_t slave, uint16_t axis))                                              \
    X(KDX_MC_AxisHomeStart, (uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed,   \
                             uint32_t zeroSpeed, uint32_t acceleration, uint32_t deceleration,       \
                             int32_t offset, uint8_t option, double timeout))                        \
    X(KDX_MC_GetEncCount, (uint32_t slave, uint16_t channel, int32_t * count))                       \
    X(KDX_MC_GetEncLatchCount, (uint32_t slave, uint16_t channel, int8_t * latchIndex,               \
                                int32_t * latchedCount))                                             \
    X(KDX_MC_ResetEncCount, (uint32_t slave, uint16_t channel))                                      \
    X(KDX_MC_ResetEncLatchCount, (uint32_t slave, uint16_t channel))                                 \
    X(KDX_MC_EnableEncLatch, (uint32_t slave, uint16_t channel, uint8_t enable))                     \
    X(KDX_MC_EnableEncExLatch, (uint32_t slave, uint16_t channel, uint8_t enable))                   \
    X(KDX_MC_GetEncExLatchCount, (uint32_t slave, uint16_t channel, int32_t * first,                 \
                                  int32_t * second))                                                 \
    X(KDX_MC_GetEncNextComparePos, (uint32_t slave, uint16_t channel, int8_t * valid,                \
                                    int32_t * position))                                             \
    X(KDX_MC_EnableEncEquidCompare, (uint32_t slave, uint16_t channel, int8_t direction,             \
                                     int32_t firstPosition, int32_t interval))                       \
    X(KDX_MC_EnableEncArrayCompare, (uint32_t slave, uint16_t channel))

// Function pointer types: KDX_GetSdoObject_t and so on.
#define KDX_DECLARE_POINTER_TYPE(name, params) extern "C" { typedef int16_t(*name##_t) params; }
// Each row becomes a pointer type named after the function with _t appended, for example
// KDX_Init_t as int16_t(*)(uint16_t adapter, uint32_t* slaveCount). The types are declared inside
// extern "C", so they carry C language linkage. Every one returns int16_t, the underlying type of
// KdxResult, so a returned value compares directly with those named codes. Only the types are
// declared here; nothing loads or resolves a function.
KDX_FUNCTIONS(KDX_DECLARE_POINTER_TYPE)
#undef KDX_DECLARE_POINTER_TYPE

// Size of the name buffers that KDX_GetAdapterInfo and KDX_GetDeviceName fill.
constexpr int kKdxNameBufferSize = 128;

// EtherCAT AL state codes reported by KDX_GetMasterState.
constexpr uint32_t kAlStateInit = 1;
// Each state is a single bit (1, 2, 4, 8), so no two codes share a bit. Any other value from
// KDX_GetMasterState, such as 0 or a mix of bits, equals none of these constants.
constexpr uint32_t kAlStatePreOp = 2;
constexpr uint32_t kAlStateSafeOp = 4;
constexpr uint32_t kAlStateOp = 8;

// PLCopen single-axis state codes reported by KDX_MC_GetAxisState.
enum AxisStateCode : int8_t {
    // The int8_t underlying type matches the width that KDX_MC_GetAxisState writes through its
    // int8_t pointer, so the value read compares with these names without conversion. The codes
    // run from 0 to 6 with no gaps, and a value outside that range has no name here.
    MC_AS_DISABLED = 0,
    MC_AS_STANDSTILL = 1,
    MC_AS_ERRORSTOP = 2,
    MC_AS_STOPPING = 3,
    MC_AS_HOMING = 4,
    MC_AS_DISCRETEMOTION = 5,
    MC_AS_CONTINUOUSMOTION = 6,
};

// Bit numbers of an axis's 16-bit input word (KDX_MC_GetAxisDI).
namespace AxisInputBit {
// These values are bit positions, not masks: test one with (inputs >> AxisInputBit::kReady) & 1.
// For an input word of 0x0021, bits 0 and 5 are set, so the negative limit and ready inputs read
// as on and every other named bit as off.
constexpr int kNegativeLimit = 0;
constexpr int kPositiveLimit = 1;
constexpr int kHomeSwitch = 2;
constexpr int kError = 3;
// Bit 4, between kError and kReady, has no name here, and neither do bits 7 to 15.
constexpr int kReady = 5;
constexpr int kBusy = 6;
} // namespace AxisInputBit
