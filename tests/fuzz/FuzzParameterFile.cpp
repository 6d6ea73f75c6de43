// The parameter file reader over any text: it loads, or refuses with the text to show; it
// never crashes. The first byte chooses which of the six models the file is loaded for.
#include "ParameterFile.h"
#include "StSlaveIdentify.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const StSlaveIdentify models;
    const uint32_t productCode = models.ProductCode[data[0] % models.cnt];
    const ParameterFileLoad load = readParameterFile(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                                                     productCode);
    if (load.status == ParameterFileLoad::Refused && (load.message.empty() || !load.entries.empty())) std::abort();
    return 0;
}
