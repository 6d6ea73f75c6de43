// CoE SDO abort codes that the virtual modules answer with.
#pragma once

#include "EcatWire.h"

#include <cstdint>

// Each alias takes its value from the wire library's CoE abort code table, so the codes that the
// virtual modules answer with are the ones the wire layer sends.
constexpr uint32_t kAbortNone = 0;
constexpr uint32_t kAbortReadOfWriteOnly = ecat::coe::abortcode::kReadOfWriteOnly;
constexpr uint32_t kAbortWriteToReadOnly = ecat::coe::abortcode::kWriteToReadOnly;
constexpr uint32_t kAbortObjectMissing = ecat::coe::abortcode::kObjectMissing;
constexpr uint32_t kAbortLengthMismatch = ecat::coe::abortcode::kLengthMismatch;
constexpr uint32_t kAbortLengthTooHigh = ecat::coe::abortcode::kLengthTooHigh;
constexpr uint32_t kAbortLengthTooLow = ecat::coe::abortcode::kLengthTooLow;
constexpr uint32_t kAbortSubindexMissing = ecat::coe::abortcode::kSubindexMissing;
constexpr uint32_t kAbortValueRangeExceeded = ecat::coe::abortcode::kValueRangeExceeded;
// Of the length codes above, a module picks the one that says whether the written data was too
// long, too short or just of a different length than the entry.
constexpr uint32_t kAbortDeviceState = ecat::coe::abortcode::kDeviceState; // not in the present device state
