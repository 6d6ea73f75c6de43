// The axes' and encoder channels' functions run on the process data of the device operation
// task. Until the process data set-up comes, no task runs: after the usual checks every
// call is refused as for a network that is not OPERATIONAL.
#include "KdxResult.h"
#include "WireLibrary.h"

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
static_assert(std::is_same_v<decltype(&KDX_MC_GetEncCount), KDX_MC_GetEncCount_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetEncLatchCount), KDX_MC_GetEncLatchCount_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_ResetEncCount), KDX_MC_ResetEncCount_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_ResetEncLatchCount), KDX_MC_ResetEncLatchCount_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_EnableEncLatch), KDX_MC_EnableEncLatch_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_EnableEncExLatch), KDX_MC_EnableEncExLatch_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetEncExLatchCount), KDX_MC_GetEncExLatchCount_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_GetEncNextComparePos), KDX_MC_GetEncNextComparePos_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_EnableEncEquidCompare), KDX_MC_EnableEncEquidCompare_t>);
static_assert(std::is_same_v<decltype(&KDX_MC_EnableEncArrayCompare), KDX_MC_EnableEncArrayCompare_t>);

namespace {

int16_t refuseWithoutProcessData(const char* function, const CallArguments& arguments, uint32_t slave,
                                 std::initializer_list<const void*> outs)
{
    return runExport(function, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        if (const int16_t result = slaveOfCall(library, slave, outs, module)) return result;
        return kKdxNotOperational;
    });
}

} // namespace

extern "C" {

int16_t KDX_MC_SetAxisServoON(uint32_t slave, uint16_t axis, uint8_t on)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis).number(on), slave, {});
}

int16_t KDX_MC_GetAxisActualPos(uint32_t slave, uint16_t axis, int32_t* position)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis), slave, {position});
}

int16_t KDX_MC_GetAxisActualVel(uint32_t slave, uint16_t axis, int32_t* velocity)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis), slave, {velocity});
}

int16_t KDX_MC_GetAxisState(uint32_t slave, uint16_t axis, int8_t* state)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis), slave, {state});
}

int16_t KDX_MC_GetAxisDI(uint32_t slave, uint16_t axis, uint16_t* inputs)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis), slave, {inputs});
}

int16_t KDX_MC_ResetAxisError(uint32_t slave, uint16_t axis)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis), slave, {});
}

int16_t KDX_MC_ResetAxisCounter(uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position)
{
    return refuseWithoutProcessData(
        __func__, CallArguments().number(slave).number(axis).number(encoder).number(position), slave, {});
}

int16_t KDX_MC_AxisMoveAbs(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t position)
{
    return refuseWithoutProcessData(__func__,
                                    CallArguments()
                                        .number(slave)
                                        .number(axis)
                                        .number(velocity)
                                        .number(acceleration)
                                        .number(deceleration)
                                        .number(position),
                                    slave, {});
}

int16_t KDX_MC_AxisMoveRel(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t distance)
{
    return refuseWithoutProcessData(__func__,
                                    CallArguments()
                                        .number(slave)
                                        .number(axis)
                                        .number(velocity)
                                        .number(acceleration)
                                        .number(deceleration)
                                        .number(distance),
                                    slave, {});
}

int16_t KDX_MC_AxisMoveVel(uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,
                           uint32_t deceleration)
{
    return refuseWithoutProcessData(
        __func__, CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration),
        slave, {});
}

int16_t KDX_MC_AxisStop(uint32_t slave, uint16_t axis)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(axis), slave, {});
}

int16_t KDX_MC_AxisHomeStart(uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed,
                             uint32_t acceleration, uint32_t deceleration, int32_t offset, uint8_t option,
                             double timeout)
{
    return refuseWithoutProcessData(__func__,
                                    CallArguments()
                                        .number(slave)
                                        .number(axis)
                                        .number(method)
                                        .number(switchSpeed)
                                        .number(zeroSpeed)
                                        .number(acceleration)
                                        .number(deceleration)
                                        .number(offset)
                                        .number(option)
                                        .real(timeout),
                                    slave, {});
}

int16_t KDX_MC_GetEncCount(uint32_t slave, uint16_t channel, int32_t* count)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave, {count});
}

int16_t KDX_MC_GetEncLatchCount(uint32_t slave, uint16_t channel, int8_t* latchIndex, int32_t* latchedCount)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave,
                                    {latchIndex, latchedCount});
}

int16_t KDX_MC_ResetEncCount(uint32_t slave, uint16_t channel)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave, {});
}

int16_t KDX_MC_ResetEncLatchCount(uint32_t slave, uint16_t channel)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave, {});
}

int16_t KDX_MC_EnableEncLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel).number(enable), slave, {});
}

int16_t KDX_MC_EnableEncExLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel).number(enable), slave, {});
}

int16_t KDX_MC_GetEncExLatchCount(uint32_t slave, uint16_t channel, int32_t* first, int32_t* second)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave, {first, second});
}

int16_t KDX_MC_GetEncNextComparePos(uint32_t slave, uint16_t channel, int8_t* valid, int32_t* position)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave, {valid, position});
}

int16_t KDX_MC_EnableEncEquidCompare(uint32_t slave, uint16_t channel, int8_t direction, int32_t firstPosition,
                                     int32_t interval)
{
    return refuseWithoutProcessData(
        __func__,
        CallArguments().number(slave).number(channel).number(direction).number(firstPosition).number(interval), slave,
        {});
}

int16_t KDX_MC_EnableEncArrayCompare(uint32_t slave, uint16_t channel)
{
    return refuseWithoutProcessData(__func__, CallArguments().number(slave).number(channel), slave, {});
}

} // extern "C"
