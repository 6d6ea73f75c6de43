// Channel functions of the encoder modules (EncoderChannel holds what a channel does).
#include "ExportCall.h"
#include "KdxApi.h"
#include "KdxExports.h"
#include "KdxResult.h"

#include <type_traits>

// Each assertion fails to compile if an exported function's signature differs from the pointer
// type declared for it, so the export and its function pointer type cannot disagree.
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

// Directions of the equidistant compare.
constexpr int8_t kComparePositive = 0;
// Only these two values are accepted as a direction. KDX_MC_EnableEncEquidCompare refuses any
// other int8_t with kKdxInvalidParameter, and 1 selects the negative direction.
constexpr int8_t kCompareNegative = 1;

// What every channel call checks, in this order: its out arguments, the adapter and the
// slave position, OPERATIONAL (the channels work on process data), a module with encoder
// channels, and the channel number. Then work runs on the channel, brought up to now.
template <typename Work>
int16_t onChannel(VirtualNetwork& network, uint32_t slave, uint16_t channel, std::initializer_list<const void*> outs,
                  Work&& work)
{
    VirtualSlave* module = nullptr;
    // module is set only when moduleInOperation returns 0. Any refusal (a null out pointer, an
    // unknown slave, a module not in OPERATIONAL) is passed straight back, so module is never
    // dereferenced while it is still null.
    if (const int16_t result = moduleInOperation(network, slave, outs, module)) return result;
    EncoderChannels& channels = module->encoders();
    // A module without channels is refused as the wrong slave type before the channel number is
    // looked at. So any channel number on such a module gives kKdxSlaveTypeError, never
    // kKdxInvalidChannel.
    if (channels.size() == 0) return kKdxSlaveTypeError;
    // The current clock time goes in with the lookup. A null result is reported as an invalid
    // channel, and the work does not run.
    EncoderChannel* found = channels.at(channel, network.clock().nowMs());
    if (!found) return kKdxInvalidChannel;
    // The choice is made at compile time from the lambda's return type. Work that returns nothing
    // counts as success. Work that returns a code, like the equidistant compare, passes its own
    // code through.
    if constexpr (std::is_void_v<decltype(work(*found))>) {
        work(*found);
        return kKdxOk;
    } else {
        return work(*found);
    }
}

} // namespace

extern "C" {

// *count is written only after every check has passed. On any refusal the caller's value is left
// as it was.
int16_t KDX_MC_GetEncCount(uint32_t slave, uint16_t channel, int32_t* count)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {count}, [&](EncoderChannel& found) { *count = found.count(); });
    });
}

// Both values are read inside the same runExport call, under the network mutex. That means they
// describe the same state of the channel.
int16_t KDX_MC_GetEncLatchCount(uint32_t slave, uint16_t channel, int8_t* latchIndex, int32_t* latchedCount)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {latchIndex, latchedCount}, [&](EncoderChannel& found) {
            *latchIndex = found.latchIndex();
            *latchedCount = found.latchedCount();
        });
    });
}

// The work returns nothing, so onChannel reports kKdxOk once the channel has been found.
int16_t KDX_MC_ResetEncCount(uint32_t slave, uint16_t channel)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {}, [](EncoderChannel& found) { found.resetCount(); });
    });
}

int16_t KDX_MC_ResetEncLatchCount(uint32_t slave, uint16_t channel)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {}, [](EncoderChannel& found) { found.resetLatch(); });
    });
}

// Any nonzero enable byte turns the latch on and 0 turns it off. enable is logged as received,
// before it is reduced to a bool.
int16_t KDX_MC_EnableEncLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return runExport(__func__, CallArguments().number(slave).number(channel).number(enable),
                     [&](VirtualNetwork& network) {
                         return onChannel(network, slave, channel, {},
                                          [&](EncoderChannel& found) { found.enableLatch(enable != 0); });
                     });
}

int16_t KDX_MC_EnableEncExLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    return runExport(__func__, CallArguments().number(slave).number(channel).number(enable),
                     [&](VirtualNetwork& network) {
                         return onChannel(network, slave, channel, {},
                                          [&](EncoderChannel& found) { found.enableExternalLatch(enable != 0); });
                     });
}

// first receives the rising-edge count and second the falling-edge count.
int16_t KDX_MC_GetEncExLatchCount(uint32_t slave, uint16_t channel, int32_t* first, int32_t* second)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {first, second}, [&](EncoderChannel& found) {
            *first = found.risingEdgeCount();
            *second = found.fallingEdgeCount();
        });
    });
}

int16_t KDX_MC_GetEncNextComparePos(uint32_t slave, uint16_t channel, int8_t* valid, int32_t* position)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {valid, position}, [&](EncoderChannel& found) {
            // With no next compare position, valid becomes 0 and position 0. The caller must check
            // valid before trusting position, since 0 is also a real position.
            const auto next = found.nextComparePosition();
            *valid = next ? 1 : 0;
            *position = next.value_or(0);
        });
    });
}

// The direction is checked inside the channel work, after the slave, OPERATIONAL and channel
// checks. A call with a bad direction on an unknown slave therefore reports the slave error, not
// kKdxInvalidParameter.
int16_t KDX_MC_EnableEncEquidCompare(uint32_t slave, uint16_t channel, int8_t direction, int32_t firstPosition,
                                     int32_t interval)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(channel).number(direction).number(firstPosition).number(interval);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {}, [&](EncoderChannel& found) -> int16_t {
            // For example, direction 2 returns kKdxInvalidParameter and nothing is started, while
            // direction 1 starts a compare with the negative flag set.
            if (direction != kComparePositive && direction != kCompareNegative) return kKdxInvalidParameter;
            found.startEquidistantCompare(direction == kCompareNegative, firstPosition, interval);
            return kKdxOk;
        });
    });
}

// Only the slave and the channel are passed, so the array compare runs on whatever the channel
// already holds.
int16_t KDX_MC_EnableEncArrayCompare(uint32_t slave, uint16_t channel)
{
    return runExport(__func__, CallArguments().number(slave).number(channel), [&](VirtualNetwork& network) {
        return onChannel(network, slave, channel, {}, [](EncoderChannel& found) { found.startArrayCompare(); });
    });
}

} // extern "C"
