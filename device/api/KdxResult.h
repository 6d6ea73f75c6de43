// Named device-library result codes (the texts are in ErrorDict).
#pragma once

#include <cstdint>

// Zero is kKdxOk, and the other codes group by sign and range: positive ones from 4 to 65, general
// negatives from -1 to -13, axis negatives from -101 to -114, and one at -201. The int16_t
// underlying type is the return type of every KDX function pointer type.
enum KdxResult : int16_t {
    kKdxOk = 0,
    kKdxNoSlaveDetected = 4,
    kKdxNicInitFailure = 5,
    kKdxNotAllOperational = 9,
    kKdxFoeRequestBootFailed = 64,
    kKdxFoeFailed = 65,
    kKdxAdapterNotOpen = -1,
    kKdxAdapterAlreadyOpen = -2,
    kKdxInvalidAdapter = -3,
    kKdxInvalidSlave = -4,
    kKdxInvalidChannel = -5,
    kKdxInvalidParameter = -6,
    kKdxNotOperational = -7,
    kKdxSlaveTypeError = -8,
    kKdxOpenFileFailed = -9,
    kKdxIncorrectFileSize = -10,
    kKdxWorkingCounterError = -11,
    kKdxSdoNoResponse = -12,
    kKdxSdoAccessFailed = -13,
    kKdxAxisBusy = -101,
    kKdxAxisNotReady = -102,
    kKdxAxisError = -103,
    kKdxInvalidAxisState = -104,
    kKdxSetInvalidAxisNo = -107,
    kKdxSetInvalidParameter = -113,
    kKdxHomeMethodNotSupported = -114,
    kKdx402InvalidAxisState = -201,
};
