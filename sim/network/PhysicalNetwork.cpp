/*
 * Keeps the powered slaves of each adapter and rebuilds them when the network description changes.
 * rewire moves a slave into the new segments when the description at its adapter and position is
 * unchanged and powers up a new one everywhere else. powerCycle clears every segment first, so
 * each slave is rebuilt and reloads its kept state from the store.
 */
#include "PhysicalNetwork.h"

#include "Windows1252.h"

void PhysicalNetwork::rewire(const NetworkDescription& description)
{
    std::vector<Segment> segments(description.adapters.size());
    for (size_t adapter = 0; adapter < segments.size(); ++adapter) {
        const auto& slaves = description.adapters[adapter].slaves;
        Segment* old = adapter < segments_.size() ? &segments_[adapter] : nullptr;
        for (size_t position = 0; position < slaves.size(); ++position) {
            // Slaves are matched by place only, so a module that moves to another position is
            // powered up anew.
            const bool unchanged = old && position < old->size() && (*old)[position]->description() == slaves[position];
            segments[adapter].push_back(unchanged ? std::move((*old)[position])
                                                  : powerUp(slaves[position], static_cast<uint16_t>(adapter),
                                                            static_cast<uint32_t>(position)));
        }
    }
    description_ = description;
    segments_ = std::move(segments);
}

void PhysicalNetwork::powerCycle(const NetworkDescription& description)
{
    segments_.clear();
    rewire(description);
}

std::string PhysicalNetwork::adapterName(uint16_t adapter) const
{
    return adapter < adapterCount() ? toWindows1252(description_.adapters[adapter].name) : std::string();
}

const PhysicalNetwork::Segment& PhysicalNetwork::segment(uint16_t adapter) const
{
    // A static empty segment gives callers a valid reference for an adapter that does not exist,
    // so they can iterate without a check.
    static const Segment kNoSegment;
    return adapter < segments_.size() ? segments_[adapter] : kNoSegment;
}

std::unique_ptr<VirtualSlave> PhysicalNetwork::powerUp(const SlaveDescription& slave, uint16_t adapter,
                                                       uint32_t position) const
{
    return std::make_unique<VirtualSlave>(slave, SlaveKey{adapter, position, slave.productCode}, store_);
}
