// Before an EEPROM store the network must leave OPERATIONAL: the device operation task is
// stopped and the master is asked until it reports PRE-OPERATIONAL, with a time limit.
#pragma once

#include <cstdint>

class Shell;

constexpr int64_t kPreOpLimitMs = 5000;

// Stops the task (result ignored), then queries the master state, handling pending GUI
// events between two queries, until it succeeds with the AL state PRE-OPERATIONAL: 0; or
// -1 once more than the limit has passed since the stop.
int checkPreOP(Shell& shell);
