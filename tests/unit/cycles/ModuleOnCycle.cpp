/*
 * Drives one virtual module through the master's cycle for its model, with no frames in between.
 * startTask returns the module to PRE-OPERATIONAL and downloads the model's receive and transmit
 * PDO lists into 0x1C12 and 0x1C13. It then builds the master's process data from the layouts the
 * module's dictionary then holds, and brings the module to SAFE-OPERATIONAL and OPERATIONAL. run
 * advances time one millisecond per step, exchanges outputs and inputs unless that exchange is
 * lost, and then runs the cycle. start and sdoWrite reach the dictionary directly, each after
 * moving the module on to now_.
 */
#include "ModuleOnCycle.h"

#include "KdxResult.h"
#include "LittleEndian.h"
#include "PdoLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One model's assignment. rxPdos fill 0x1C12 and txPdos fill 0x1C13, from subindex 1 in the listed
// order.
struct Assignment {
    uint32_t productCode;
    std::vector<uint16_t> rxPdos;
    std::vector<uint16_t> txPdos;
};

// The PDOs each model takes, as the modules' manual lists them.
const Assignment kAssignments[] = {
    {0x00311053, {0x1601, 0x1602, 0x1606, 0x1607}, {0x1A01, 0x1A03, 0x1A04, 0x1A06, 0x1A08}},
    {0x00314053,
     {0x1601, 0x1602, 0x1606, 0x1607, 0x1611, 0x1612, 0x1616, 0x1617, 0x1621, 0x1622, 0x1626, 0x1627, 0x1631, 0x1632,
      0x1636, 0x1637},
     {0x1A01, 0x1A03, 0x1A04, 0x1A06, 0x1A08, 0x1A11, 0x1A13, 0x1A14, 0x1A16, 0x1A18,
      0x1A21, 0x1A23, 0x1A24, 0x1A26, 0x1A28, 0x1A31, 0x1A33, 0x1A34, 0x1A36, 0x1A38}},
    {0x00314550, {0x1600, 0x1610, 0x1620, 0x1630}, {0x1A00, 0x1A10, 0x1A20, 0x1A30}},
    {0x31480044, {0x1600, 0x1610, 0x1620, 0x1630}, {0x1A00, 0x1A10, 0x1A20, 0x1A30}},
    {0x00000CE4, {0x1600, 0x1601, 0x1602, 0x1603}, {0x1A00, 0x1A01, 0x1A02, 0x1A03}},
    {0x00325754, {0x1600, 0x1601, 0x1602, 0x1603}, {0x1A00, 0x1A01, 0x1A02, 0x1A03}},
};

// Linear search in which the first matching row wins. A model with no row throws, because
// startTask cannot build process data without an assignment.
const Assignment& assignmentOf(uint32_t productCode)
{
    for (const Assignment& assignment : kAssignments)
        if (assignment.productCode == productCode) return assignment;
    throw std::logic_error("no PDO assignment for product code " + std::to_string(productCode));
}

// The image's length counts its gaps, a last one included: it stands as a place of index 0.
std::vector<PdoEntryPlace> placesOf(const PdoImage& image)
{
    // Gaps between entries come from the layout's own entries. Only the trailing gap is added
    // here.
    std::vector<PdoEntryPlace> places;
    // end is the furthest bit any entry reaches, so entries listed out of order still count. For
    // example, entries at bit 0 (16 bits) and bit 16 (8 bits) in a 32-bit image give end 24 and a
    // trailing place {0, 0, 8, 24}.
    uint32_t end = 0;
    for (const MappedEntry& entry : image.entries) {
        places.push_back({entry.entry.index, entry.entry.subindex, static_cast<uint8_t>(entry.bits), entry.bitOffset});
        end = std::max(end, entry.bitOffset + entry.bits);
    }
    if (image.bits > end) places.push_back({0, 0, static_cast<uint8_t>(image.bits - end), end});
    return places;
}

} // namespace

// store_ and own_ are declared before slave_, so the store exists before the slave that uses it,
// and own_ exists before slave_ binds to it. With no clock, now_ counts from 0 on its own.
ModuleOnCycle::ModuleOnCycle(const SlaveDescription& description)
    : own_(std::make_unique<VirtualSlave>(description, SlaveKey{0, 0, description.productCode}, store_)), slave_(*own_)
{
    startTask();
}

// The caller keeps ownership of slave and clock, and own_ stays empty. now_ starts at the clock's
// current time, not at 0.
ModuleOnCycle::ModuleOnCycle(VirtualSlave& slave, Clock& clock) : slave_(slave), clock_(&clock), now_(clock.nowMs())
{
    startTask();
}

void ModuleOnCycle::startTask()
{
    const uint32_t productCode = slave_.description().productCode;
    // Each task gets a fresh cycle that replaces any earlier one, so no state of the old cycle
    // carries over.
    cycle_ = makeSlaveCycle(productCode);
    if (!cycle_) throw std::logic_error("the master has no cycle for this module");
    slave_.requestState(kAlStatePreOp, now_);
    const Assignment& assignment = assignmentOf(productCode);
    // Each object is written as EtherCAT expects: count 0, then the entries, then the real count.
    // For four PDOs that is :0=0, :1..:4 = the indices, :0=4. The &= keeps every write going after
    // a refusal, and any refusal throws.
    for (const auto& [object, pdos] :
         {std::make_pair(0x1C12, assignment.rxPdos), std::make_pair(0x1C13, assignment.txPdos)}) {
        // The pair holds an int, so the object index is narrowed back here.
        const auto index = static_cast<uint16_t>(object);
        bool accepted = sdoWrite(index, 0, 1, 0) == kKdxOk;
        for (size_t i = 0; i < pdos.size(); ++i)
            accepted &= sdoWrite(index, static_cast<uint8_t>(i + 1), 2, pdos[i]) == kKdxOk;
        accepted &= sdoWrite(index, 0, 1, static_cast<uint32_t>(pdos.size())) == kKdxOk;
        if (!accepted) throw std::logic_error("the module refused its PDO assignment");
    }
    // The layouts are read after the assignment, so they show what the module accepted, not what
    // the table asked for.
    const PdoLayout outputs = pdoLayout(slave_.dictionary(), PdoDirection::Outputs);
    const PdoLayout inputs = pdoLayout(slave_.dictionary(), PdoDirection::Inputs);
    if (!outputs || !inputs) throw std::logic_error("no PDO layout: " + outputs.error + inputs.error);
    // The master's outputs are the module's receive PDOs, and its inputs are the module's transmit
    // PDOs.
    data_ = SlaveProcessData(placesOf(outputs.image), placesOf(inputs.image));
    std::string reason;
    // A nonzero result means refusal, and reason then carries the module's explanation.
    if (slave_.prepareProcessData(static_cast<uint16_t>(data_.outputBytes()), static_cast<uint16_t>(data_.inputBytes()),
                                  &reason) != 0)
        throw std::logic_error("the module refused its process data: " + reason);
    // The SAFE-OPERATIONAL result is not checked. One exchange follows so the module holds outputs
    // before OPERATIONAL, and only the OPERATIONAL request must succeed.
    slave_.requestState(kAlStateSafeOp, now_);
    run(1);
    if (slave_.requestState(kAlStateOp, now_) != kAlStateOp) throw std::logic_error("the module stayed short of OP");
}

void ModuleOnCycle::run(int64_t ms)
{
    for (int64_t i = 0; i < ms; ++i) {
        // With an outside clock, the step sleeps for real and reads that clock, so now_ may
        // advance by more than 1 ms per step.
        if (clock_ != nullptr) {
            clock_->sleepMs(1);
            now_ = clock_->nowMs();
        } else {
            ++now_;
        }
        // The short circuit increments exchanges_ only while loss is on. With lossEvery_ 3,
        // exchanges 3, 6, 9 and so on are lost, and the count carries across loseEvery calls.
        const bool lost = lossEvery_ > 0 && ++exchanges_ % lossEvery_ == 0;
        if (!lost) {
            // A failed ASSERT_TRUE returns from run at once, skipping the cycle and the remaining
            // milliseconds.
            ASSERT_TRUE(slave_.applyOutputs(data_.outputImage().data(), data_.outputBytes(), now_));
            ASSERT_TRUE(slave_.fillInputs(data_.inputImage().data(), data_.inputBytes(), now_));
        }
        // The cycle runs on every millisecond, told through the flag whether its inputs came from
        // this exchange.
        cycle_->onCycle(data_, !lost);
    }
}

bool ModuleOnCycle::runUntil(const std::function<bool()>& done, int64_t limitMs)
{
    // done is checked only after each cycle. A limit of 0 or less returns false without running
    // anything.
    for (int64_t i = 0; i < limitMs; ++i) {
        run(1);
        if (done()) return true;
    }
    return false;
}

PlcAxis& ModuleOnCycle::axis(uint16_t number)
{
    // Only motion cycles have axes. A missing axis and a cycle of another kind both throw the same
    // error.
    auto* motion = dynamic_cast<MotionCycle*>(cycle_.get());
    if (motion == nullptr || motion->axis(number) == nullptr) throw std::logic_error("no such axis");
    return *motion->axis(number);
}

EncoderCycle& ModuleOnCycle::encoders()
{
    auto* encoders = dynamic_cast<EncoderCycle*>(cycle_.get());
    if (encoders == nullptr) throw std::logic_error("no encoder channels");
    return *encoders;
}

int16_t ModuleOnCycle::start(uint16_t number, const AxisCommand& command)
{
    PlcAxis& target = axis(number);
    // A refusal code is returned before anything reaches the module.
    if (const int16_t refused = target.refusal(command)) return refused;
    // Parameters are downloaded in order, and the first nonzero SDO result stops the loop and is
    // returned. The axis starts only after all of them were accepted.
    for (const SdoParameter& parameter : target.parameters(command))
        if (const int16_t result = sdoWrite(parameter.index, parameter.subindex, parameter.size, parameter.value))
            return result;
    return target.start(command);
}

bool ModuleOnCycle::runUntilState(uint16_t number, AxisStateCode state, int64_t limitMs)
{
    PlcAxis& target = axis(number);
    // The state is checked after each 1 ms cycle, through a reference to the axis.
    return runUntil([&] { return target.state() == state; }, limitMs);
}

int16_t ModuleOnCycle::sdoWrite(uint16_t index, uint8_t subindex, uint8_t size, uint32_t value)
{
    // The value is always packed into 4 little-endian bytes, and size tells the module how many to
    // take. For example, 0x1601 with size 2 is packed as 01 16 00 00 and the first two bytes are
    // used.
    std::vector<uint8_t> bytes(4);
    putLittleEndian(bytes, value);
    uint32_t abortCode = 0;
    // The module is moved on to now_ first, so the download happens at the cycle's time. abortCode
    // is not passed on; only the returned result is.
    slave_.advanceTo(now_);
    return slave_.writeObject(index, subindex, size, bytes.data(), abortCode);
}

AxisCommand moveTo(AxisJob job, int32_t position, uint32_t velocity, uint32_t acceleration, uint32_t deceleration)
{
    return moveCommand(job, position, velocity, acceleration, deceleration);
}

AxisCommand runAt(int32_t velocity, uint32_t acceleration, uint32_t deceleration)
{
    return velocityCommand(velocity, acceleration, deceleration);
}

AxisCommand home(uint16_t method, uint32_t switchSpeed, uint32_t zeroSpeed, uint32_t acceleration)
{
    // Homing takes one rate for both acceleration and deceleration.
    return homingCommand(method, switchSpeed, zeroSpeed, acceleration, acceleration);
}
