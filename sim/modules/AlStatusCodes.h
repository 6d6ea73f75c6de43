// The AL status codes (ESC register 0x0134) with which a module refuses SAFE-OPERATIONAL over
// its process data configuration.
#pragma once

#include <cstdint>

constexpr uint16_t kAlStatusNoError = 0x0000;
// Sync manager 2 (outputs) or 3 (inputs) is not as long as the assigned PDOs.
constexpr uint16_t kAlStatusInvalidOutputConfiguration = 0x001D;
constexpr uint16_t kAlStatusInvalidInputConfiguration = 0x001E;
// The TxPDO or RxPDO assignment or mapping names what the module cannot carry.
constexpr uint16_t kAlStatusInvalidInputMapping = 0x0024;
constexpr uint16_t kAlStatusInvalidOutputMapping = 0x0025;
