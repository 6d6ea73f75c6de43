#include "VirtualNetwork.h"

#include "Failure.h"
#include "SimnetParser.h"

VirtualNetwork::VirtualNetwork() : network_(store_), master_(network_, clock_)
{
    // Log, failures, master and clock start as a reset leaves them.
    simnet_.changedSinceLastLook();
    network_.powerCycle(describedByWorkingDirectory().value_or(builtInNetwork()));
}

void VirtualNetwork::pickUpChangedSimnet()
{
    if (!simnet_.changedSinceLastLook()) return;
    if (const auto described = describedByWorkingDirectory()) network_.rewire(*described);
}

bool VirtualNetwork::load(const std::string& xml, std::string* error)
{
    const SimnetParseResult parsed = parseSimnet(xml);
    if (!parsed) return failWith(error, parsed.error);
    // The file as it is now must not take the place of the loaded text at the next call.
    simnet_.changedSinceLastLook();
    network_.rewire(*parsed.network);
    return true;
}

void VirtualNetwork::reset()
{
    simnet_.changedSinceLastLook();
    const auto described = describedByWorkingDirectory();
    network_.powerCycle(described ? *described : network_.description());
    master_.close();
    callLog_.clear();
    failures_.clear();
    clock_.useVirtualTime(false);
}

std::optional<NetworkDescription> VirtualNetwork::describedByWorkingDirectory()
{
    return describedNetwork(simnet_, "KordaxMotion");
}

VirtualNetwork& theNetwork()
{
    static VirtualNetwork network;
    return network;
}

std::mutex& theNetworkMutex()
{
    static std::mutex mutex;
    return mutex;
}
