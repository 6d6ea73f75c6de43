// Frames out and back through the port: every frame carries a fresh index in its datagrams,
// a reply is taken only when it matches what was sent, and a frame that does not come back
// is sent again a bounded number of times. Safe to use from several threads at once, with
// several frames on the wire: whichever waiting thread receives hands each reply to the
// thread whose frame it answers, so the cyclic frame never waits behind a mailbox round trip.
#pragma once

#include "Clock.h"
#include "Datagram.h"
#include "EtherCatFrame.h"
#include "FramePort.h"

#include <condition_variable>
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
    // Sends the frame once and waits at most timeoutUs for it: the cyclic frame, for which a
    // lost frame is a lost cycle and a late reply is of no use.
    bool exchangeOnce(std::vector<Datagram>& datagrams, int64_t timeoutUs);
    // As many frames as the datagrams need; true when every one came back.
    bool exchangeAll(std::vector<Datagram>& datagrams);

    bool linkUp();
    ExchangeCounts counts() const;

private:
    // A frame on the wire whose reply a thread waits for.
    struct Waiting {
        uint8_t index = 0;
        std::vector<Datagram>* datagrams = nullptr;
        bool answered = false;
    };

    // Gives the datagrams a fresh index and registers them as waiting; their frame. Every
    // attempt of an exchange sends it with that index, so a late reply to an earlier one counts.
    std::vector<uint8_t> enter(std::vector<Datagram>& datagrams, Waiting& waiting);
    // Ends the wait, counting the frame as come back or lost; whether it came back.
    bool leave(const Waiting& waiting);
    bool sendFrame(const std::vector<uint8_t>& frame);
    // Until the reply came or the deadline (microseconds on the clock) passed.
    bool awaitReply(Waiting& waiting, int64_t deadlineUs);
    // Hands a received frame to the thread that waits for it; others pass by. Under mutex_.
    void deliver(const std::vector<uint8_t>& frame);

    FramePort& port_;
    Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable delivered_;
    std::mutex sendMutex_; // one frame at a time into the port
    uint8_t nextIndex_ = 0;
    bool receiving_ = false; // a thread is in port_.receive
    std::vector<Waiting*> waiting_;
    ExchangeCounts counts_;
};
