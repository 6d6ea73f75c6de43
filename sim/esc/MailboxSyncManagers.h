// Sync managers 0 and 1 in mailbox mode, as a slave controller runs them between the master
// and the module. The master's write that covers the last byte of SM0's buffer fills it and
// hands the message to the module; until the module has taken it, further writes are not
// counted. The module's reply fills SM1; reads of it are not counted while it is empty, and
// the one that covers its last byte empties it. A toggled repeat request (SM1's activate
// byte) posts the last reply again and is acknowledged in SM1's PDI control byte. In INIT
// the module keeps both deactivated (bit 0 of their PDI control bytes).
#pragma once

#include "EcatWire.h"
#include "ModuleMailbox.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class MailboxSyncManagers {
public:
    using Registers = std::array<uint8_t, ecat::reg::kProcessRamStart>;

    MailboxSyncManagers(Registers& registers, std::vector<uint8_t>& ram, ModuleMailbox& module);

    // Whether the master's access may go ahead; one that may not has no effect and no count.
    bool mayRead(uint32_t address, uint16_t length) const;
    bool mayWrite(uint32_t address, uint16_t length) const;
    // After an access that went ahead, to the buffers or to the sync managers' registers.
    void afterRead(uint32_t address, uint16_t length);
    void afterWrite(uint32_t address, uint16_t length);

    // The module runs its mailbox from PRE-OPERATIONAL on; going back to INIT stops it, and
    // with it every transfer in progress.
    void setRunning(bool running);

private:
    struct Buffer {
        uint32_t first = 0; // physical addresses
        uint32_t last = 0;
    };

    uint8_t* syncManager(int n) { return &registers_[ecat::reg::kSyncManagerBase + n * ecat::reg::kSyncManagerSize]; }
    const uint8_t* syncManager(int n) const
    {
        return &registers_[ecat::reg::kSyncManagerBase + n * ecat::reg::kSyncManagerSize];
    }
    // The buffer of an active mailbox sync manager in the RAM; nothing otherwise.
    std::optional<Buffer> buffer(int n) const;
    bool full(int n) const { return (syncManager(n)[ecat::sm::kStatus] & ecat::sm::kStatusMailboxFull) != 0; }
    void setFull(int n, bool full);

    void clear(int n);
    void deliver();
    void post();
    void repeatIfRequested();

    Registers& registers_;
    std::vector<uint8_t>& ram_;
    ModuleMailbox& module_;
    bool running_ = false;
    std::deque<std::vector<uint8_t>> replies_; // waiting for SM1 to be read
    std::vector<uint8_t> lastPosted_;
};
