// Sync managers 2 (outputs) and 3 (inputs) in buffered mode, as a slave controller runs them
// between the master's logical datagrams and the module. They are reachable only while
// enabled and while the module exchanges process data (SAFE-OPERATIONAL and OPERATIONAL).
// Before a datagram reads the inputs the module fills the buffer as it is at that time; a
// datagram that writes the last byte of the outputs hands them to the module.
#pragma once

#include "Clock.h"
#include "EcatWire.h"
#include "VirtualSlave.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ProcessDataSyncManagers {
public:
    using Registers = std::array<uint8_t, ecat::reg::kProcessRamStart>;
    static constexpr int kOutputs = 2;
    static constexpr int kInputs = 3;

    ProcessDataSyncManagers(Registers& registers, std::vector<uint8_t>& ram, VirtualSlave& module, Clock& clock)
        : registers_(registers), ram_(ram), module_(module), clock_(clock)
    {
    }

    // On the way to SAFE-OPERATIONAL: the module takes its layouts for the lengths of the two
    // sync managers (0 for one that is not set up as a process data sync manager of its
    // direction). 0, or the AL status code of its refusal with the reason.
    uint16_t prepare(std::string& reason);

    // Whether the master may reach that byte of the controller's memory: everywhere outside
    // the two buffers, and in them while they run.
    bool reachable(uint32_t address) const;

    // Around a logical datagram that covers [first, end) of the physical memory through a
    // reading or a writing FMMU.
    void beforeRead(uint32_t first, uint32_t end);
    void afterWrite(uint32_t first, uint32_t end);

private:
    struct Buffer {
        uint32_t first = 0; // physical addresses
        uint32_t end = 0;
    };

    const uint8_t* syncManager(int n) const
    {
        return &registers_[ecat::reg::kSyncManagerBase + n * ecat::reg::kSyncManagerSize];
    }
    // The buffer of sync manager n when it is enabled in buffered mode with the direction of
    // its kind and lies in the RAM; an empty one otherwise.
    Buffer buffer(int n) const;
    bool running(int n) const;
    uint8_t* ramAt(uint32_t address) { return &ram_[address - ecat::reg::kProcessRamStart]; }

    Registers& registers_;
    std::vector<uint8_t>& ram_;
    VirtualSlave& module_;
    Clock& clock_;
};
