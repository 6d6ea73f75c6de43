// Marks the few functions that the device library shows to its loader; everything else
// in it is hidden, so the utility can only reach what a real device library offers.
#pragma once

#include "Platform.h"

#if defined(KDX_SIM_BUILDING)
#define SIM_EXPORT PLATFORM_EXPORT
#else
#define SIM_EXPORT PLATFORM_IMPORT
#endif
