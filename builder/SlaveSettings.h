// The network description of a matched slave before its sync managers: identity, slave
// type, distributed clocks and process data domain (tempupload), and the pdo file's header.
#pragma once

#include "MatchedSlave.h"

void writeIdentity(MatchedSlave& slave);

// Decides the slave type from the device's profile and the row, and writes it.
void writeSlaveType(MatchedSlave& slave);

// Copies the op modes and counts the row's distributed-clock tally (SlaveDc) from them.
void writeDistributedClocks(MatchedSlave& slave);

void writeDomain(MatchedSlave& slave);
