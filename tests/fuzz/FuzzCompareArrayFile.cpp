// The compare array file reader over any text: it gives at most one line per entry, or
// refuses with the line at fault and no lines at all; it never crashes.
#include "CompareArrayFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CompareFileRead read = readCompareFile(std::string(reinterpret_cast<const char*>(data), size));
    if (read.status == CompareFileRead::Read) {
        if (read.lines.size() > kCompareEntries || read.line != 0) std::abort();
    } else if (!read.lines.empty() || read.line < 0 || read.line > kCompareEntries + 2) {
        std::abort();
    }
    return 0;
}
