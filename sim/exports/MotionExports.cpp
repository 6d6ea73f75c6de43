// Axis functions of the motion modules. Each call first brings the module's axes to the
// network's time, so that they have moved exactly as far as the time since the last call.
#include "ExportCall.h"
#include "KdxApi.h"
#include "KdxExports.h"
#include "KdxResult.h"

#include <type_traits>

// Each assertion stops the build if an axis export's signature differs from its declared pointer
// type.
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

namespace {

// What every axis call checks, in this order (the same as for encoder channels): its out
// arguments, the adapter and the slave position, OPERATIONAL (the axes work on process
// data), a module with axes, and the axis number.
template <typename Work>
int16_t onAxis(VirtualNetwork& network, uint32_t slave, uint16_t axis, std::initializer_list<const void*> outs,
               Work&& work)
{
    VirtualSlave* module = nullptr;
    // module is used only when this returns 0. Out-pointer, slave-position and OPERATIONAL
    // refusals come back unchanged.
    if (const int16_t result = moduleInOperation(network, slave, outs, module)) return result;
    MotionAxes& axes = module->axes();
    // A module with no axes is refused as the wrong slave type whatever axis number was asked for.
    if (axes.count() == 0) return kKdxSlaveTypeError;
    // Axis numbers are zero-based. On a module with four axes, 0 to 3 reach the work and 4 returns
    // kKdxInvalidChannel.
    if (axis >= axes.count()) return kKdxInvalidChannel;
    // The axes are advanced before the work, never after. Reads therefore see the position reached
    // by now, and a new command starts from that position rather than from where the axis stood at
    // the previous call.
    axes.advanceTo(network.clock().nowMs());
    // The work's return value is the call's result. Unlike onChannel there is no branch for work
    // returning nothing, so every lambda here must return a code.
    return work(axes.at(axis));
}

} // namespace

extern "C" {

// Any nonzero on switches the servo on and 0 switches it off. servoOn's own code is the result.
int16_t KDX_MC_SetAxisServoON(uint32_t slave, uint16_t axis, uint8_t on)
{
    return runExport(__func__, CallArguments().number(slave).number(axis).number(on), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [&](VirtualAxis& drive) { return drive.servoOn(on != 0); });
    });
}

// *position is written only when all checks pass, and kKdxOk is returned after it.
int16_t KDX_MC_GetAxisActualPos(uint32_t slave, uint16_t axis, int32_t* position)
{
    return runExport(__func__, CallArguments().number(slave).number(axis), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {position}, [&](VirtualAxis& drive) {
            *position = drive.actualPosition();
            return kKdxOk;
        });
    });
}

int16_t KDX_MC_GetAxisActualVel(uint32_t slave, uint16_t axis, int32_t* velocity)
{
    return runExport(__func__, CallArguments().number(slave).number(axis), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {velocity}, [&](VirtualAxis& drive) {
            *velocity = drive.actualVelocity();
            return kKdxOk;
        });
    });
}

// The state is handed to the caller as an int8_t.
int16_t KDX_MC_GetAxisState(uint32_t slave, uint16_t axis, int8_t* state)
{
    return runExport(__func__, CallArguments().number(slave).number(axis), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {state}, [&](VirtualAxis& drive) {
            *state = static_cast<int8_t>(drive.state());
            return kKdxOk;
        });
    });
}

// The axis inputs are copied into the caller's 16-bit value.
int16_t KDX_MC_GetAxisDI(uint32_t slave, uint16_t axis, uint16_t* inputs)
{
    return runExport(__func__, CallArguments().number(slave).number(axis), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {inputs}, [&](VirtualAxis& drive) {
            *inputs = drive.inputs();
            return kKdxOk;
        });
    });
}

int16_t KDX_MC_ResetAxisError(uint32_t slave, uint16_t axis)
{
    return runExport(__func__, CallArguments().number(slave).number(axis), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [](VirtualAxis& drive) { return drive.resetError(); });
    });
}

// Each flag counts as set when nonzero. The two bools are passed to resetCounter in the order
// encoder, then position.
int16_t KDX_MC_ResetAxisCounter(uint32_t slave, uint16_t axis, uint8_t encoder, uint8_t position)
{
    const CallArguments arguments = CallArguments().number(slave).number(axis).number(encoder).number(position);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {},
                      [&](VirtualAxis& drive) { return drive.resetCounter(encoder != 0, position != 0); });
    });
}

// Velocity, acceleration and deceleration are unsigned. Only the target position is signed.
int16_t KDX_MC_AxisMoveAbs(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t position)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration).number(
            position);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [&](VirtualAxis& drive) {
            return drive.moveAbsolute(velocity, acceleration, deceleration, position);
        });
    });
}

// distance is signed, while velocity and the two ramps are unsigned as in the absolute move.
int16_t KDX_MC_AxisMoveRel(uint32_t slave, uint16_t axis, uint32_t velocity, uint32_t acceleration,
                           uint32_t deceleration, int32_t distance)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration).number(
            distance);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [&](VirtualAxis& drive) {
            return drive.moveRelative(velocity, acceleration, deceleration, distance);
        });
    });
}

// Here velocity is signed, unlike in the position moves, and no target is given.
int16_t KDX_MC_AxisMoveVel(uint32_t slave, uint16_t axis, int32_t velocity, uint32_t acceleration,
                           uint32_t deceleration)
{
    const CallArguments arguments =
        CallArguments().number(slave).number(axis).number(velocity).number(acceleration).number(deceleration);
    return runExport(__func__, arguments, [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [&](VirtualAxis& drive) {
            return drive.moveVelocity(velocity, acceleration, deceleration);
        });
    });
}

// stop's code is returned as the call's result.
int16_t KDX_MC_AxisStop(uint32_t slave, uint16_t axis)
{
    return runExport(__func__, CallArguments().number(slave).number(axis), [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [](VirtualAxis& drive) { return drive.stop(); });
    });
}

// The module takes the last three arguments and ignores them, as the utility always sends 0.
int16_t KDX_MC_AxisHomeStart(uint32_t slave, uint16_t axis, uint16_t method, uint32_t switchSpeed,
                             uint32_t zeroSpeed, uint32_t acceleration, uint32_t deceleration, int32_t offset,
                             uint8_t option, double timeout)
{
    // All ten arguments are logged, timeout as a real. The call log therefore shows offset, option
    // and timeout even though they go no further.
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
    return runExport(__func__, arguments, [&](VirtualNetwork& network) {
        return onAxis(network, slave, axis, {}, [&](VirtualAxis& drive) {
            // Only the method, the two speeds and the two ramps reach home. offset, option and
            // timeout end at the call log.
            return drive.home(method, switchSpeed, zeroSpeed, acceleration, deceleration);
        });
    });
}

} // extern "C"
