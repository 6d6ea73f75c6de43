/*
 * Finds the process data buffers of sync managers 2 and 3 from their register bytes and ties the
 * master's logical access to them to the module's AL state. Every member works out the buffer
 * again from the registers on each call. Nothing is cached, so a register write by the master
 * counts from the next datagram on. The controller calls beforeRead before a frame copies inputs
 * out of the RAM and afterWrite after it has copied outputs in; prepare runs once on the step to
 * SAFE-OPERATIONAL.
 */
#include "ProcessDataSyncManagers.h"

namespace sm = ecat::sm;

namespace {

// Half-open ranges share at least one byte; [0x1000,0x1004) and [0x1004,0x1008) do not overlap,
// and an empty buffer {0,0} overlaps nothing.
bool overlaps(uint32_t first, uint32_t end, uint32_t bufferFirst, uint32_t bufferEnd)
{
    return first < bufferEnd && bufferFirst < end;
}

} // namespace

ProcessDataSyncManagers::Buffer ProcessDataSyncManagers::buffer(int n) const
{
    const uint8_t* registers = syncManager(n);
    const uint8_t direction = n == kOutputs ? sm::kDirectionMasterWrites : sm::kDirectionMasterReads;
    if (!(registers[sm::kActivate] & sm::kActivateEnable) ||
        (registers[sm::kControl] & sm::kModeMask) != sm::kModeBuffered ||
        (registers[sm::kControl] & sm::kDirectionMask) != direction)
        return {};
    // Start and length are little-endian 16-bit words in the sync manager's register block.
    const uint32_t first = registers[sm::kStart] | registers[sm::kStart + 1] << 8;
    const uint32_t length = registers[sm::kLength] | registers[sm::kLength + 1] << 8;
    // The sum is taken in 32 bits, so two 16-bit values cannot wrap; a buffer that starts two
    // bytes before the RAM's end with length 4 ends past it and is refused.
    if (first < ecat::reg::kProcessRamStart || first + length > ecat::reg::kProcessRamStart + ram_.size()) return {};
    return {first, first + length};
}

bool ProcessDataSyncManagers::running(int n) const
{
    const uint32_t state = module_.alState();
    const Buffer area = buffer(n);
    // A refused or zero-length buffer counts as stopped even in SAFE-OPERATIONAL or OPERATIONAL.
    return (state == ecat::al::kStateSafeOp || state == ecat::al::kStateOp) && area.end > area.first;
}

uint16_t ProcessDataSyncManagers::prepare(std::string& reason)
{
    const Buffer outputs = buffer(kOutputs);
    const Buffer inputs = buffer(kInputs);
    // A sync manager that buffer() refuses reaches the module as length 0.
    return module_.prepareProcessData(static_cast<uint16_t>(outputs.end - outputs.first),
                                      static_cast<uint16_t>(inputs.end - inputs.first), &reason);
}

bool ProcessDataSyncManagers::reachable(uint32_t address) const
{
    // Matches the raw range of any enabled sync manager, whatever its mode or direction, so an
    // enabled but misconfigured one makes its bytes unreachable; sync manager 2 decides when both
    // ranges contain the address.
    for (int n : {kOutputs, kInputs}) {
        const uint8_t* registers = syncManager(n);
        const uint32_t first = registers[sm::kStart] | registers[sm::kStart + 1] << 8;
        const uint32_t length = registers[sm::kLength] | registers[sm::kLength + 1] << 8;
        if (address >= first && address < first + length && (registers[sm::kActivate] & sm::kActivateEnable))
            return running(n);
    }
    return true;
}

void ProcessDataSyncManagers::beforeRead(uint32_t first, uint32_t end)
{
    const Buffer inputs = buffer(kInputs);
    // Only a read that touches the input buffer refreshes it, and the module fills the whole
    // buffer, not just the part read.
    if (!running(kInputs) || !overlaps(first, end, inputs.first, inputs.end)) return;
    module_.fillInputs(ramAt(inputs.first), inputs.end - inputs.first, clock_.nowMs());
}

void ProcessDataSyncManagers::afterWrite(uint32_t first, uint32_t end)
{
    const Buffer outputs = buffer(kOutputs);
    // Outputs go to the module only when the write includes the buffer's last byte: for a buffer
    // [0x1000,0x1008), a write of [0x1000,0x1004) does nothing and [0x1004,0x1008) hands all 8
    // bytes over.
    if (!running(kOutputs) || !(first < outputs.end && outputs.end <= end)) return;
    module_.applyOutputs(ramAt(outputs.first), outputs.end - outputs.first, clock_.nowMs());
}
