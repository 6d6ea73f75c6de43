// Any bytes as the EtherCAT part of a frame on the wire: two slave controllers take it as
// it passes them, and whatever they let through the master must read with the same datagrams.
#include "EscChain.h"
#include "EtherCatFrame.h"
#include "SlaveDescription.h"
#include "SlaveStateStore.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class FixedClock : public Clock {
public:
    int64_t nowMs() override { return 0; }
    void sleepMs(int64_t) override {}
};

std::string stateFolder;

void removeStateFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(stateFolder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // What the modules keep (a written alias) goes to a folder of the run's own. Corpus
    // folders are given as absolute paths, as CTest does.
    gchar* folder = g_dir_make_tmp("fuzz-wire-XXXXXX", nullptr);
    if (!folder) std::abort();
    stateFolder = folder;
    g_free(folder);
    std::filesystem::current_path(stateFolder);
    std::atexit(removeStateFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FixedClock clock;
    static SlaveStateStore store;
    static VirtualSlave first(defaultSlave(0x311053), {0, 0, 0x311053}, store);
    static VirtualSlave second(defaultSlave(0x325754), {0, 1, 0x325754}, store);
    static EscChain chain(clock);
    if (chain.size() == 0) chain.follow({&first, &second});

    std::vector<uint8_t> frame = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x10, 0, 0, 0, 0, 0x01, 0x88, 0xa4};
    frame.insert(frame.end(), data, data + size);
    const size_t sent = frame.size();
    const bool passed = chain.pass(frame);
    if (frame.size() != sent) std::abort();
    const auto read = decodeFrame(frame);
    if (passed != read.has_value()) std::abort();
    return 0;
}
