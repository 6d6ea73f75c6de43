// Marks the few functions that the device library shows to its loader; everything else
// in it is hidden, so the utility can only reach what a real device library offers.
#pragma once

#if defined(_WIN32)
#if defined(KDX_SIM_BUILDING)
#define SIM_EXPORT __declspec(dllexport)
#else
#define SIM_EXPORT __declspec(dllimport)
#endif
#else
#define SIM_EXPORT __attribute__((visibility("default")))
#endif
