// Frames out and back through the port: every frame carries a fresh index in its datagrams,
// a reply is taken only when it matches what was sent, and a frame that does not come back
// is sent again a bounded number of times. Safe to use from several threads.
#pragma once

#include "Clock.h"
#include "Datagram.h"
#include "EtherCatFrame.h"
#include "FramePort.h"

#include <cstdint>
#include <mutex>
#include <vector>

struct ExchangeCounts {
    uint64_t frames = 0;  // frames that came back
    uint64_t repeats = 0; // sends after the first of a frame
    uint64_t lost = 0;    // frames given up on
};

class FrameExchange {
public:
    static constexpr int kAttempts = 3;
    static constexpr int kReplyTimeoutMs = 20;
    // Fictitious, with the locally administered bit clear, so that a frame that passed the
    // slaves (which set that bit) can be told from one on its way out.
    static constexpr MacAddress kMasterAddress = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};

    FrameExchange(FramePort& port, Clock& clock) : port_(port), clock_(clock) {}

    // Sends the datagrams in one frame; true with their data and working counters as they
    // came back, false when no reply came after every attempt or the link is down. The
    // datagrams must fit into one frame. sends, when given, is set to how often the frame
    // went out: from the second time on, an earlier copy may have reached the slaves.
    bool exchange(std::vector<Datagram>& datagrams, int* sends = nullptr);
    // As many frames as the datagrams need; true when every one came back.
    bool exchangeAll(std::vector<Datagram>& datagrams);

    bool linkUp();
    ExchangeCounts counts() const;

private:
    bool awaitReply(std::vector<Datagram>& datagrams);

    FramePort& port_;
    Clock& clock_;
    mutable std::mutex mutex_;
    uint8_t nextIndex_ = 0;
    ExchangeCounts counts_;
};
