// The dictionary file reader over any file: it loads, or refuses with a reason; it never
// crashes. The first four bytes choose the product code to look for.
#include "DictionaryFile.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = std::string(g_get_tmp_dir()) + "/fuzz-sdo-" + std::to_string(getpid());
    uint32_t productCode = 3215443;
    if (size >= 4) {
        std::memcpy(&productCode, data, 4);
        data += 4;
        size -= 4;
    }
    {
        // Plain writes: g_file_set_contents would sync every input to disk.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const DictionaryLoad load = loadDictionary(productCode, path);
    if (load.status == DictionaryLoad::Unusable && load.reason.empty()) std::abort();
    loadFailureText(load);
    return 0;
}
