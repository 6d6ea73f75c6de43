// Channel functions of the encoder modules. No module counts yet.
#include "ExportCall.h"
#include "KdxExports.h"
#include "KdxResult.h"

#include <type_traits>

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

extern "C" {

int16_t KDX_MC_GetEncCount(uint32_t slave, uint16_t channel, int32_t* count)
{
    return runExport(__func__, CallArguments().number(slave).number(channel),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {count}); });
}

int16_t KDX_MC_GetEncLatchCount(uint32_t slave, uint16_t channel, int8_t* latchIndex, int32_t* latchedCount)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return slaveTypeError(network, slave, {latchIndex, latchedCount});
    });
}

int16_t KDX_MC_ResetEncCount(uint32_t slave, uint16_t channel)
{
    return runExport(__func__, CallArguments().number(slave).number(channel),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_ResetEncLatchCount(uint32_t slave, uint16_t channel)
{
    return runExport(__func__, CallArguments().number(slave).number(channel),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_EnableEncLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return runExport(__func__, CallArguments().number(slave).number(channel).number(enable),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_EnableEncExLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return runExport(__func__, CallArguments().number(slave).number(channel).number(enable),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_GetEncExLatchCount(uint32_t slave, uint16_t channel, int32_t* first, int32_t* second)
{
    return runExport(__func__, CallArguments().number(slave).number(channel),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {first, second}); });
}

int16_t KDX_MC_GetEncNextComparePos(uint32_t slave, uint16_t channel, int8_t* valid, int32_t* position)
{
    return runExport(__func__, CallArguments().number(slave).number(channel),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave, {valid, position}); });
}

int16_t KDX_MC_EnableEncEquidCompare(uint32_t slave, uint16_t channel, int8_t direction, int32_t firstPosition,
                                     int32_t interval)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(channel).number(direction).number(firstPosition).number(interval);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

int16_t KDX_MC_EnableEncArrayCompare(uint32_t slave, uint16_t channel)
{
    return runExport(__func__, CallArguments().number(slave).number(channel),
                     [&](VirtualNetwork& network) { return slaveTypeError(network, slave); });
}

} // extern "C"
