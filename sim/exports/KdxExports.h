// Declarations of the device library's functions as the virtual network exports them, for
// its own export files and for tests that link the library directly. The rows come from
// the same table as the utility's binding, so a function cannot drift from its pointer type.
#pragma once

#include "KdxApi.h"
#include "SimExport.h"

#define KDX_DECLARE_EXPORT(name, params) extern "C" SIM_EXPORT int16_t name params;
KDX_FUNCTIONS(KDX_DECLARE_EXPORT)
#undef KDX_DECLARE_EXPORT
