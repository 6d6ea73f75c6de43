// The code word the modules require in 0xF008:01 before an EEPROM store: "save" in ASCII, the
// usual store signature of CANopen devices. The utility's store sequences write it; the
// modules compare what they find there with it.
#pragma once

#include <cstdint>

constexpr uint32_t kStoreCodeWord = 0x65766173;
