// Axis functions of the motion modules. No module moves an axis yet.
#include "ExportCall.h"
#include "KdxExports.h"
#include "KdxResult.h"

#include <type_traits>

static_assert(std::is_same_v<decltype(&KDX_MC_SetAxisServoON), KDX_MC_SetAxisServoON_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetAxisActualPos), KDX_MC_GetAxisActualPos_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetAxisActualVel), KDX_MC_GetAxisActualVel_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetAxisState), KDX_MC_GetAxisState_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetAxisDI), KDX_MC_GetAxisDI_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_ResetAxisError), KDX_MC_ResetAxisError_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_ResetAxisCounter), KDX_MC_ResetAxisCounter_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_AxisMoveAbs), KDX_MC_AxisMoveAbs_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_AxisMoveRel), KDX_MC_AxisMoveRel_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_AxisMoveVel), KDX_MC_AxisMoveVel_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_AxisStop), KDX_MC_AxisStop_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_AxisHomeStart), KDX_MC_AxisHomeStart_t>);

extern "C" {

int16_t KDX_MC_SetAxisServoON(uint32_t slave, uint16_t axis, uint8_t on)
{
    return runExport(__func__, CallArguments().number(slave).number(axis).number(on),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_GetAxisActualPos(uint32_t slave, uint16_t axis, int32_t* position)
{
    return runExport(__func__, CallArguments().number(slave).number(axis),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {position}); });
}

int16_t KDX_MC_GetAxisActualVel(uint32_t slave, uint16_t axis, int32_t* velocity)
{
    return runExport(__func__, CallArguments().number(slave).number(axis),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {velocity}); });
}

int16_t KDX_MC_GetAxisState(uint32_t slave, uint16_t axis, int8_t* state)
{
    return runExport(__func__, CallArguments().number(slave).number(axis),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {state}); });
}

int16_t KDX_MC_GetAxisDI(uint32_t slave, uint16_t axis, uint16_t* inputs)
{
    return runExport(__func__, CallArguments().number(slave).number(axis),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {inputs}); });
}

int16_t KDX_MC_ResetAxisError(uint32_t slave, uint16_t axis)
{
    return runExport(__func__, CallArguments().number(slave).number(axis),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_ResetAxisCounter(uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position)
{
    return runExport(__func__, CallArguments().number(slave).number(axis).number(encoder).number(position),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_AxisMoveAbs(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t position)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration).number(
            position);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_AxisMoveRel(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t distance)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration).number(
            distance);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_AxisMoveVel(uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,
                           uint32_t deceleration)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_AxisStop(uint32_t slave, uint16_t axis)
{
    return runExport(__func__, CallArguments().number(slave).number(axis),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_AxisHomeStart(uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed,
                             uint32_t zeroSpeed, uint32_t acceleration, uint32_t deceleration, int32_t offset,
                             uint8_t option, double timeout)
{
    const CallArguments arguments = CallArguments()
                                        .number(slave)
                                        .number(axis)
                                        .number(method)
                                        .number(switchSpeed)
                                        .number(zeroSpeed)
                                        .number(acceleration)
                                        .number(deceleration)
                                        .number(offset)
                                        .number(option)
                                        .real(timeout);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

} // extern "C"
