// The ESI files of esi/ as the build compiled them into the library, so that the virtual
// modules' dictionaries do not depend on what the working directory holds.
#pragma once

#include <cstddef>

struct CompiledFile {
    const char* name; // file name without folder, such as QX-3110.xml
    const unsigned char* bytes;
    size_t size;
};

// kCompiledEsiCount files in name order, then an empty row.
extern const CompiledFile kCompiledEsi[];
extern const size_t kCompiledEsiCount;
