// The dictionary each model's modules start with: built from the ESI files compiled into the
// library by the network description builder's own extraction, once, on first use.
#pragma once

#include "ObjectDictionary.h"

#include <cstdint>

// Nothing for a product code outside the model table (or when the compiled-in files could not
// be used, which is reported once on stderr).
const ObjectDictionary* modelDictionary(uint32_t productCode);
