// The axes' and encoder channels' functions run on the process data of the device operation
// task: each reaches its module's cycle (MotionCycle, EncoderCycle) under the image's lock.
// While no task runs every call is refused as for a network that is not OPERATIONAL. The
// parameters a motion job reads from the module's dictionary go by SDO before the job starts,
// outside the image's lock, so the cyclic exchange never waits for the mailbox.
#include "EncoderCycle.h"
#include "KdxResult.h"
#include "MotionCycle.h"
#include "SdoCalls.h"
#include "WireLibrary.h"

#include <type_traits>

// Each assert fails to compile when an export's signature differs from its declared function
// pointer type.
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

// work(Cycle&) under the image's lock, after the checks every call on a slave makes, in the
// virtual network's order: not OPERATIONAL, a module without such a cycle.
template <typename Cycle, typename Work>
int16_t onCycleOf(WireLibrary& library, uint32_t slave, std::initializer_list<const void*> outs, Work&& work)
{
    const WireSlave* module = nullptr;
    // slaveOfCall runs first, so a bad slave number or out pointer is reported before a missing
    // task.
    if (const int16_t result = slaveOfCall(library, slave, outs, module)) return result;
    // Without a task image every call is refused as for a network that is not OPERATIONAL.
    if (library.processData == nullptr) return kKdxNotOperational;
    // Stays kKdxSlaveTypeError unless the slave's cycle is a Cycle and work runs.
    int16_t result = kKdxSlaveTypeError;
    library.processData->withSlave(slave, [&](SlaveCycle& cycle, SlaveProcessData&) {
        // The cast picks out the module kind: an encoder module's cycle given to an axis function
        // fails it and work never runs. work runs under the image's lock, so it must not wait on
        // the mailbox.
        if (auto* typed = dynamic_cast<Cycle*>(&cycle)) result = work(*typed);
    });
    return result;
}

// work(PlcAxis&) as onCycleOf, or kKdxInvalidChannel for an axis the module lacks.
template <typename Work>
int16_t onAxisOf(WireLibrary& library, uint32_t slave, uint16_t axis, std::initializer_list<const void*> outs,
                 Work&& work)
{
    return onCycleOf<MotionCycle>(library, slave, outs, [&](MotionCycle& cycle) -> int16_t {
        PlcAxis* found = cycle.axis(axis);
        // Both branches are int16_t so the lambda returns one type; an axis number the module
        // lacks gives kKdxInvalidChannel.
        return found == nullptr ? int16_t(kKdxInvalidChannel) : work(*found);
    });
}

template <typename Work>
int16_t onAxis(const char* function, const CallArguments& arguments, uint32_t slave, uint16_t axis,
               std::initializer_list<const void*> outs, Work&& work)
{
    // Wraps onAxisOf in runExport, which supplies the library; function and arguments pass through
    // unchanged.
    return runExport(function, arguments,
                     [&](WireLibrary& library) { return onAxisOf(library, slave, axis, outs, work); });
}

// Checks the job, writes what it reads from the dictionary, and starts it; the axis is asked
// again when it starts, as it may have changed while the SDO transfers ran.
int16_t startJob(const char* function, const CallArguments& arguments, uint32_t slave, uint16_t axis,
                 const AxisCommand& command)
{
    return runExport(function, arguments, [&](WireLibrary& library) -> int16_t {
        const WireSlave* module = nullptr;
        // The module is needed here for its mailbox; there are no out pointers to check.
        if (const int16_t result = slaveOfCall(library, slave, {}, module)) return result;
        std::vector<SdoParameter> parameters;
        // First pass, under the lock: a refusal ends the call; otherwise the parameters the job
        // needs are copied out so they can be written after the lock is released.
        const auto check = [&](PlcAxis& found) {
            if (const int16_t refused = found.refusal(command)) return refused;
            parameters = found.parameters(command);
            // Cast so both returns of the lambda are int16_t.
            return int16_t(kKdxOk);
        };
        if (const int16_t refused = onAxisOf(library, slave, axis, {}, check)) return refused;
        // A job without dictionary parameters goes straight to its start.
        if (!parameters.empty()) {
            SlaveMailbox mailbox = library.mailboxOf(slave, *module);
            SdoClient client(mailbox);
            for (const SdoParameter& parameter : parameters) {
                // A fresh abortCode for each write; it is not passed back, only the result code.
                uint32_t abortCode = 0;
                const int16_t written =
                    writeSdo(client, parameter.index, parameter.subindex, parameter.size, parameter.value, abortCode);
                // The first failed write ends the call and the job is not started; earlier writes
                // stay in the slave.
                if (written != kKdxOk) return written;
            }
        }
        // Second pass: onAxisOf checks slave, task and axis again, so a task stopped during the
        // transfers gives kKdxNotOperational instead of a start.
        return onAxisOf(library, slave, axis, {}, [&](PlcAxis& found) { return found.start(command); });
    });
}

// A move to a target or by a distance, which the two functions take alike.
int16_t startMove(const char* function, AxisJob job, uint32_t slave, uint16_t axis, uint32_t velocity,
                  uint32_t acceleration, uint32_t deceleration, int32_t position)
{
    // Built before runExport; position is the target for AxisJob::Absolute and the distance for
    // AxisJob::Relative.
    const AxisCommand command = moveCommand(job, position, velocity, acceleration, deceleration);
    // The arguments list the values in the export's parameter order, position last.
    return startJob(function,
                    CallArguments()
                        .number(slave)
                        .number(axis)
                        .number(velocity)
                        .number(acceleration)
                        .number(deceleration)
                        .number(position),
                    slave, axis, command);
}

template <typename Work>
int16_t onChannel(const char* function, const CallArguments& arguments, uint32_t slave,
                  std::initializer_list<const void*> outs, Work&& work)
{
    // As onAxis, but the work takes the whole EncoderCycle and is given the channel by the caller.
    return runExport(function, arguments,
                     [&](WireLibrary& library) { return onCycleOf<EncoderCycle>(library, slave, outs, work); });
}

} // namespace

extern "C" {

int16_t KDX_MC_SetAxisServoON(uint32_t slave, uint16_t axis, uint8_t on)
{
    // Any nonzero on switches the axis on; 0 switches it off.
    return onAxis(__func__, CallArguments().number(slave).number(axis).number(on), slave, axis, {},
                  [&](PlcAxis& found) { return found.switchOn(on != 0); });
}

int16_t KDX_MC_GetAxisActualPos(uint32_t slave, uint16_t axis, int32_t* position)
{
    // The position is written through the caller's pointer while the lock is held, and position
    // goes through slaveOfCall's checks first.
    return onAxis(__func__, CallArguments().number(slave).number(axis), slave, axis, {position}, [&](PlcAxis& found) {
        *position = found.position();
        return int16_t(kKdxOk);
    });
}

int16_t KDX_MC_GetAxisActualVel(uint32_t slave, uint16_t axis, int32_t* velocity)
{
    // Read and written under the lock, as the position.
    return onAxis(__func__, CallArguments().number(slave).number(axis), slave, axis, {velocity}, [&](PlcAxis& found) {
        *velocity = found.velocity();
        return int16_t(kKdxOk);
    });
}

int16_t KDX_MC_GetAxisState(uint32_t slave, uint16_t axis, int8_t* state)
{
    // The state is a signed byte, copied as the axis gives it.
    return onAxis(__func__, CallArguments().number(slave).number(axis), slave, axis, {state}, [&](PlcAxis& found) {
        *state = found.state();
        return int16_t(kKdxOk);
    });
}

int16_t KDX_MC_GetAxisDI(uint32_t slave, uint16_t axis, uint16_t* inputs)
{
    // The axis's digital inputs, one 16-bit word.
    return onAxis(__func__, CallArguments().number(slave).number(axis), slave, axis, {inputs}, [&](PlcAxis& found) {
        *inputs = found.inputs();
        return int16_t(kKdxOk);
    });
}

int16_t KDX_MC_ResetAxisError(uint32_t slave, uint16_t axis)
{
    // Runs directly under the lock, without the dictionary stage a started job has.
    return onAxis(__func__, CallArguments().number(slave).number(axis), slave, axis, {},
                  [](PlcAxis& found) { return found.resetError(); });
}

int16_t KDX_MC_ResetAxisCounter(uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position)
{
    // Either flag nonzero asks for a reset: encoder 0 with position 1 passes true; both 0 pass
    // false.
    return onAxis(__func__, CallArguments().number(slave).number(axis).number(encoder).number(position), slave, axis,
                  {}, [&](PlcAxis& found) { return found.resetCounter(encoder != 0 || position != 0); });
}

int16_t KDX_MC_AxisMoveAbs(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t position)
{
    // AxisJob::Absolute, so position is the target.
    return startMove(__func__, AxisJob::Absolute, slave, axis, velocity, acceleration, deceleration, position);
}

int16_t KDX_MC_AxisMoveRel(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t distance)
{
    // AxisJob::Relative, so the distance travels in startMove's position slot.
    return startMove(__func__, AxisJob::Relative, slave, axis, velocity, acceleration, deceleration, distance);
}

int16_t KDX_MC_AxisMoveVel(uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,
                           uint32_t deceleration)
{
    // The velocity is signed here, unlike the moves, and there is no position.
    const AxisCommand command = velocityCommand(velocity, acceleration, deceleration);
    return startJob(
        __func__, CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration),
        slave, axis, command);
}

int16_t KDX_MC_AxisStop(uint32_t slave, uint16_t axis)
{
    // Stop goes under the lock directly, so it is not held up by any SDO transfer.
    return onAxis(__func__, CallArguments().number(slave).number(axis), slave, axis, {},
                  [](PlcAxis& found) { return found.stop(); });
}

// The offset, option and time limit are taken and not used.
int16_t KDX_MC_AxisHomeStart(uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed,
                             uint32_t acceleration, uint32_t deceleration, int32_t offset, uint8_t option,
                             double timeout)
{
    // Only method, the two speeds, acceleration and deceleration shape the command; offset, option
    // and timeout go only into the argument list.
    const AxisCommand command = homingCommand(method, switchSpeed, zeroSpeed, acceleration, deceleration);
    return startJob(__func__,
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
                    slave, axis, command);
}

int16_t KDX_MC_GetEncCount(uint32_t slave, uint16_t channel, int32_t* count)
{
    // The cycle writes the count into the caller's variable; what a missing channel gives is the
    // cycle's result.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {count},
                     [&](EncoderCycle& cycle) { return cycle.count(channel, *count); });
}

int16_t KDX_MC_GetEncLatchCount(uint32_t slave, uint16_t channel, int8_t* latchIndex, int32_t* latchedCount)
{
    // Both outputs go through slaveOfCall's checks before the cycle writes them.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {latchIndex, latchedCount},
                     [&](EncoderCycle& cycle) { return cycle.latch(channel, *latchIndex, *latchedCount); });
}

int16_t KDX_MC_ResetEncCount(uint32_t slave, uint16_t channel)
{
    // Only the channel is passed; the result is the cycle's.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {},
                     [&](EncoderCycle& cycle) { return cycle.resetCount(channel); });
}

int16_t KDX_MC_ResetEncLatchCount(uint32_t slave, uint16_t channel)
{
    // Clears the latched count of the channel, with the cycle's result.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {},
                     [&](EncoderCycle& cycle) { return cycle.resetLatch(channel); });
}

int16_t KDX_MC_EnableEncLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    // Any nonzero enable turns the latch on; 0 turns it off.
    return onChannel(__func__, CallArguments().number(slave).number(channel).number(enable), slave, {},
                     [&](EncoderCycle& cycle) { return cycle.enableLatch(channel, enable != 0); });
}

int16_t KDX_MC_EnableEncExLatch(uint32_t slave, uint16_t channel, uint8_t enable)
{
    // As the latch above, for the external latch.
    return onChannel(__func__, CallArguments().number(slave).number(channel).number(enable), slave, {},
                     [&](EncoderCycle& cycle) { return cycle.enableExternalLatch(channel, enable != 0); });
}

int16_t KDX_MC_GetEncExLatchCount(uint32_t slave, uint16_t channel, int32_t* first, int32_t* second)
{
    // The cycle writes both external latch values, first and second.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {first, second},
                     [&](EncoderCycle& cycle) { return cycle.externalLatch(channel, *first, *second); });
}

int16_t KDX_MC_GetEncNextComparePos(uint32_t slave, uint16_t channel, int8_t* valid, int32_t* position)
{
    // The cycle writes both valid and position.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {valid, position},
                     [&](EncoderCycle& cycle) { return cycle.nextComparePosition(channel, *valid, *position); });
}

int16_t KDX_MC_EnableEncEquidCompare(uint32_t slave, uint16_t channel, int8_t direction, int32_t firstPosition,
                                     int32_t interval)
{
    return onChannel(
        __func__,
        CallArguments().number(slave).number(channel).number(direction).number(firstPosition).number(interval), slave,
        {}, [&](EncoderCycle& cycle) {
            // Direction, first position and interval go to the cycle as given.
            return cycle.startEquidistantCompare(channel, direction, firstPosition, interval);
        });
}

int16_t KDX_MC_EnableEncArrayCompare(uint32_t slave, uint16_t channel)
{
    // Takes only the channel; everything else comes from the cycle.
    return onChannel(__func__, CallArguments().number(slave).number(channel), slave, {},
                     [&](EncoderCycle& cycle) { return cycle.startArrayCompare(channel); });
}

} // extern "C"
