// Which AL state changes a module takes from the master, before it looks at its own
// configuration: the standard's table of allowed changes.
#pragma once

#include <cstdint>

// The AL status code that refuses the change from one state to another, or kNoError.
uint16_t refusalOfStateChange(uint16_t from, uint16_t to);
