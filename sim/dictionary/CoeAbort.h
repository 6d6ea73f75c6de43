// CoE SDO abort codes that the virtual modules answer with.
#pragma once

#include <cstdint>

constexpr uint32_t kAbortNone = 0;
constexpr uint32_t kAbortReadOfWriteOnly = 0x06010001;
constexpr uint32_t kAbortWriteToReadOnly = 0x06010002;
constexpr uint32_t kAbortObjectMissing = 0x06020000;
constexpr uint32_t kAbortLengthMismatch = 0x06070010;
constexpr uint32_t kAbortLengthTooHigh = 0x06070012;
constexpr uint32_t kAbortLengthTooLow = 0x06070013;
constexpr uint32_t kAbortSubindexMissing = 0x06090011;
constexpr uint32_t kAbortValueRangeExceeded = 0x06090030;
constexpr uint32_t kAbortDeviceState = 0x08000022; // not in the present device state
