/*
 * Runs the network description builder over every compiled-in ESI file with its messages dropped,
 * then turns the object list of each model it found into an ObjectDictionary keyed by product
 * code. The map is filled by the first call to modelDictionary and kept from then on. A builder
 * error leaves it empty, so every lookup gives null.
 */
#include "ModelDictionaries.h"

#include "CompiledEsi.h"
#include "NetworkInfo.h"

#include <cstdio>
#include <map>

namespace {

class QuietBuild : public BuildParent {
public:
    void PutMesg(const std::string&) override {}
};

std::vector<EsiSource> compiledSources()
{
    std::vector<EsiSource> sources;
    for (size_t i = 0; i < kCompiledEsiCount; ++i) {
        const CompiledFile& file = kCompiledEsi[i];
        // Each file is named under esi/, and its bytes are taken with their stored size, so NUL
        // bytes inside survive.
        sources.push_back(
            {std::string("esi/") + file.name, std::string(reinterpret_cast<const char*>(file.bytes), file.size)});
    }
    return sources;
}

std::map<uint32_t, ObjectDictionary> buildAll()
{
    NetworkInfo info;
    QuietBuild parent;
    try {
        buildNetworkInfo(compiledSources(), parent, info);
    } catch (const EsiError& error) {
        std::fprintf(stderr, "KordaxMotion: the modules have no object dictionaries: %s\n", error.what());
        return {};
    }
    std::map<uint32_t, ObjectDictionary> dictionaries;
    const StSlaveIdentify& models = info.models();
    for (int row = 0; row < models.cnt; ++row) {
        std::vector<DictionaryObject> objects;
        std::string reason;
        // Models the builder did not find get no entry, and a model whose objects cannot be read
        // is reported and skipped.
        if (!models.Found[row]) continue;
        if (readSlaveObjects(info.sdoSlave(row), objects, reason))
            dictionaries.emplace(models.ProductCode[row], ObjectDictionary::of(objects));
        else
            std::fprintf(stderr, "KordaxMotion: %s has no object dictionary: %s\n", models.Name[row].c_str(),
                         reason.c_str());
    }
    return dictionaries;
}

} // namespace

const ObjectDictionary* modelDictionary(uint32_t productCode)
{
    static const std::map<uint32_t, ObjectDictionary> dictionaries = buildAll();
    const auto found = dictionaries.find(productCode);
    return found == dictionaries.end() ? nullptr : &found->second;
}
