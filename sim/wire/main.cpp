// ecat-virtual-modules: the virtual modules answering EtherCAT frames on a network interface.
#include "RawEthernet.h"
#include "WireModules.h"
#include "WireOptions.h"

#include <csignal>
#include <cstdio>

namespace {

constexpr const char* kProgram = "ecat-virtual-modules";
// How long the program waits for a frame before it looks at simnet.xml and its signals again.
constexpr int kIdleLookMs = 100;

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t powerCycleRequested = 0;

void requestStop(int) { stopRequested = 1; }
void requestPowerCycle(int) { powerCycleRequested = 1; }

// Without SA_RESTART, so that a signal ends the wait for a frame at once.
void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// The line that says the modules answer; after a power cycle too.
void announce(WireModules& modules, const std::string& interfaceName)
{
    std::printf("%s: %zu modules of adapter %u on %s\n", kProgram, modules.moduleCount(), modules.adapter(),
                interfaceName.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const WireOptionsRead read = readWireOptions(argc, argv);
    if (!read.options) {
        if (!read.error.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, read.error.c_str());
        std::fputs(kWireUsage, read.error.empty() ? stdout : stderr);
        return read.error.empty() ? 0 : 2;
    }
    handle(SIGTERM, requestStop);
    handle(SIGINT, requestStop);
    handle(SIGUSR1, requestPowerCycle);

    RawEthernet cable;
    std::string error;
    if (!cable.open(read.options->interfaceName, &error)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    SystemClock clock;
    WireModules modules(read.options->adapter, clock, kProgram);
    announce(modules, read.options->interfaceName);

    std::vector<uint8_t> frame;
    while (!stopRequested) {
        if (powerCycleRequested) {
            powerCycleRequested = 0;
            modules.powerCycle();
            announce(modules, read.options->interfaceName);
        }
        switch (cable.receive(frame, kIdleLookMs)) {
        case RawEthernet::Received::Frame:
            if (modules.answer(frame) && !cable.send(frame)) std::perror(kProgram);
            break;
        case RawEthernet::Received::Nothing:
        case RawEthernet::Received::LinkDown: modules.lookAtSimnet(); break;
        case RawEthernet::Received::Failed: std::perror(kProgram); return 1;
        }
    }
    std::printf("%s: stopped\n", kProgram);
    return 0;
}
