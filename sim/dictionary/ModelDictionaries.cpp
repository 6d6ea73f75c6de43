/*
 * Parses every compiled-in ESI file once, on the first modelDescription call, and keeps one device
 * per product code of the model list.
 */
#include "ModelDictionaries.h"

#include "CompiledEsi.h"
#include "ModuleModels.h"

#include <cstdio>
#include <map>

namespace {

std::map<uint32_t, EsiModule> readAll()
{
    std::map<uint32_t, EsiModule> described;
    for (size_t i = 0; i < kCompiledEsiCount; ++i) {
        const CompiledFile& file = kCompiledEsi[i];
        EsiReadResult read = readEsiModules(std::string(reinterpret_cast<const char*>(file.bytes), file.size));
        // A file that fails to parse is reported and skipped; the other files are still read.
        if (!read) {
            std::fprintf(stderr, "KordaxMotion: the modules of esi/%s have no object dictionaries: %s\n", file.name,
                         read.error.c_str());
            continue;
        }
        // emplace keeps the first device of a product code, so a device from an earlier file in
        // kCompiledEsi wins.
        for (EsiModule& module : read.modules)
            if (findModel(module.productCode)) described.emplace(module.productCode, std::move(module));
    }
    return described;
}

} // namespace

const EsiModule* modelDescription(uint32_t productCode)
{
    static const std::map<uint32_t, EsiModule> described = readAll();
    const auto found = described.find(productCode);
    return found == described.end() ? nullptr : &found->second;
}
