// The SII images of the models, made from the ESI files of esi/ when the virtual network is
// built (make-sii-images) and compiled into the slave controllers.
#pragma once

#include <cstddef>
#include <cstdint>

struct CompiledSiiImage {
    uint32_t productCode;
    const unsigned char* bytes;
    size_t size;
};

// kCompiledSiiImageCount images in the order of the files given to the tool.
extern const CompiledSiiImage kCompiledSiiImages[];
extern const size_t kCompiledSiiImageCount;
