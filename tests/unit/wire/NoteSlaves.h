// Slave controllers in front of virtual modules with the wire notes' example SII image, and
// frames passed through them as hexadecimal text, for checks against the notes' examples.
#pragma once

#include "SlaveController.h"
#include "WireBench.h"

#include <memory>
#include <string>
#include <vector>

// The notes' example SII image (vendor 0x00ABCDEF, product 0x00010203, alias 7, mailbox SM0
// 0x1000/128 and SM1 0x1080/128, name "Virtual drive").
std::vector<uint8_t> noteSiiImage();

std::vector<uint8_t> wordBytesOf(uint16_t value);

class SlaveControllers : public WireBench {
protected:
    // Controllers with the notes' SII image in front of modules of any model.
    void plugNoteSlaves(size_t count);
    // A controller with the notes' SII image in front of that module.
    void putInFront(VirtualSlave& module);

    // The frame after it passed every controller, from the EtherCAT header on; "dropped"
    // when they do not take it.
    std::string pass(const std::string& ecat);

    // Station addresses 0x1001 and 0x1002 by position.
    void addressBoth();
    void setMailboxes(const std::string& station);
    // For a QX-3300 in PRE-OPERATIONAL: the PDO assignment of its tempupload layout, and sync
    // managers 2 and 3 as long as its images, so that it takes SAFE-OPERATIONAL.
    void setProcessData(const std::string& station, VirtualSlave& module);

    std::vector<std::unique_ptr<SlaveController>> controllers;
};
