// The network description builder over one ESI file: it finishes, or ends the run with an
// error that names what was wrong; it never crashes or hangs.
#include "BuildParent.h"
#include "EsiError.h"
#include "NetworkInfo.h"

#include <stdexcept>

namespace {

class QuietParent : public BuildParent {
public:
    void PutMesg(const std::string&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietParent parent;
    NetworkInfo info;
    try {
        buildNetworkInfo({EsiSource{"fuzz.xml", std::string(reinterpret_cast<const char*>(data), size)}}, parent, info);
    } catch (const EsiError&) {
        // Refusing a description is the expected way out; crashes and leaks are the findings.
    }
    return 0;
}
