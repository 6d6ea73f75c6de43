// One EtherCAT slave controller in front of a virtual module, as the master reaches it
// through frames: its registers, its process RAM, its SII EEPROM, its station address, and
// the AL control and status registers through which the master asks the module for its
// states. Datagrams are worked on in place as they pass it, with addressing, working counter
// and position counting as a real controller does them.
#pragma once

#include "Clock.h"
#include "EscFrame.h"
#include "MailboxSyncManagers.h"
#include "ModuleMailbox.h"
#include "ProcessDataSyncManagers.h"
#include "SiiEeprom.h"
#include "VirtualSlave.h"

#include <array>
#include <cstdint>
#include <vector>

class SlaveController {
public:
    static constexpr size_t kRamBytes = 4096;

    // A controller just powered up with its module and that SII image.
    SlaveController(VirtualSlave& module, std::vector<uint8_t> sii, Clock& clock);
    SlaveController(const SlaveController&) = delete;
    SlaveController& operator=(const SlaveController&) = delete;

    VirtualSlave& module() { return module_; }
    const SiiEeprom& eeprom() const { return eeprom_; }
    uint16_t stationAddress() const { return word(ecat::reg::kStationAddress); }

    // Whether another controller follows on its out port, which its DL status shows.
    void setFollowed(bool followed);

    // Works on a datagram passing by.
    void process(PassingDatagram& datagram);

private:
    // The byte at an address of the controller's memory; nothing outside registers and RAM.
    uint8_t* byteAt(uint32_t address);
    bool anyAccessible(uint32_t address, uint16_t length);
    bool writable(uint32_t address) const;

    void physical(PassingDatagram& datagram, bool addressed);
    void logical(PassingDatagram& datagram);
    void readInto(uint32_t address, uint8_t* data, uint16_t length, bool orWithData);
    void writeFrom(uint32_t address, const uint8_t* data, uint16_t length);
    void afterWrite(uint32_t address, uint16_t length);

    void onAlControl();
    void onSiiControl();
    bool mailboxConfigured() const;
    void showAlStatus();

    uint16_t word(uint16_t address) const
    {
        return static_cast<uint16_t>(registers_[address] | registers_[address + 1] << 8);
    }
    void setWord(uint16_t address, uint16_t value);

    VirtualSlave& module_;
    Clock& clock_;
    SiiEeprom eeprom_;
    MailboxSyncManagers::Registers registers_{};
    std::vector<uint8_t> ram_;
    ModuleMailbox mailbox_;
    MailboxSyncManagers mailboxSyncManagers_;
    ProcessDataSyncManagers processData_;
    bool alError_ = false;
    uint16_t alStatusCode_ = 0;
};
