// A module's side of the mailbox: the messages the master writes into its receive mailbox
// (SM0) with their header and counter, handed to its CoE and FoE servers, and the replies
// they give, each with the module's own counter, for its send mailbox (SM1).
#pragma once

#include "Clock.h"
#include "CoeServer.h"
#include "FoeServer.h"
#include "VirtualSlave.h"

#include <cstdint>
#include <vector>

class ModuleMailbox {
public:
    ModuleMailbox(VirtualSlave& module, Clock& clock) : module_(module), clock_(clock), coe_(module), foe_(module) {}

    // The message in the receive mailbox's whole buffer (receiveSize bytes); the reply due,
    // a whole mailbox message of at most sendSize bytes, or nothing: a repeated message (the
    // counter of the last one again), a message that needs no answer, or a module whose
    // mailbox does not answer.
    std::vector<uint8_t> take(const uint8_t* buffer, size_t receiveSize, size_t sendSize);

    // The mailbox stops (INIT): transfers in progress end, the counters start again.
    void reset();

private:
    std::vector<uint8_t> message(const MailboxReply& reply);

    VirtualSlave& module_;
    Clock& clock_;
    CoeServer coe_;
    FoeServer foe_;
    uint8_t lastReceived_ = 0;
    uint8_t lastSent_ = 0;
};
