// The modules of one segment as the cable strings their slave controllers together: a frame
// passes every controller in position order and returns to the master.
#pragma once

#include "Clock.h"
#include "SlaveController.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <memory>
#include <vector>

class EscChain {
public:
    explicit EscChain(Clock& clock) : clock_(clock) {}

    // The controllers follow the segment's modules in position order: a module that stays
    // keeps its controller (station address, registers, EEPROM); a new one gets a controller
    // that just powered up with the module's SII image.
    void follow(const std::vector<VirtualSlave*>& modules);

    size_t size() const { return controllers_.size(); }
    SlaveController& at(size_t position) { return *controllers_[position]; }

    // Passes a frame through every controller; false when nothing answers it: no controller
    // on the cable, or no EtherCAT frame a controller takes.
    bool pass(std::vector<uint8_t>& frame);

private:
    Clock& clock_;
    std::vector<std::unique_ptr<SlaveController>> controllers_;
};
