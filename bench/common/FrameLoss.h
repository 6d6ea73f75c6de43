// Frames lost on purpose on the veth pair of scripts/with-virtual-wire.sh: nftables ingress
// rules on both ends (ecs0, where the modules receive; ecm0, where the master does) drop a
// share of the EtherCAT frames arriving there and count them. Needs root.
#pragma once

#include <string>

// Drops that percentage of the frames arriving at each end (rule comment "dropped") and counts
// the master's mailbox repeat requests, 1-byte writes to SM1's activate register (comment
// "repeat", on ecs0); false when the rules cannot be set up.
bool loseFrames(int percent);

// The packets the rule with that comment counted on that end; -1 when it cannot be read.
long countedFrames(const std::string& end, const std::string& comment);

// Removes the rules.
void stopLosingFrames();
