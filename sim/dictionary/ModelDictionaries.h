// What each model's modules start with, read once, on first use, from the ESI files compiled
// into the library: identity and object dictionary.
#pragma once

#include "EsiDictionary.h"

#include <cstdint>

// The first device of the compiled-in files (in name order) with this product code; nothing
// for a product code outside the model list, or when the files could not be read (which is
// reported once on stderr).
const EsiModule* modelDescription(uint32_t productCode);
