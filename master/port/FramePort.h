// Where the master's frames go out and come back: one network adapter. The master knows
// nothing else of the system; each platform has its own port behind this interface (the
// Linux AF_PACKET port here, a Windows one on Npcap as docs/wire.md describes), and tests
// put an in-process link to the virtual modules' controllers behind it.
#pragma once

#include <cstdint>
#include <vector>

class FramePort {
public:
    virtual ~FramePort() = default;
    // Hands a whole frame (from the destination address on) to the adapter.
    virtual bool send(const std::vector<uint8_t>& frame) = 0;
    // Waits up to timeoutUs for a frame that arrives; false when none did. In microseconds,
    // because the cyclic frame may wait only part of a millisecond cycle.
    virtual bool receive(std::vector<uint8_t>& frame, int64_t timeoutUs) = 0;
    // Whether the adapter sees a link partner; frames sent without one are lost.
    virtual bool linkUp() = 0;
};
