#include "FrameExchange.h"

#include <stdexcept>

namespace {

// A reply belongs to the request when it has the same datagrams: command, index, offset and
// length; positions count on as the frame passes the slaves.
bool answers(const std::vector<Datagram>& reply, const std::vector<Datagram>& request)
{
    if (reply.size() != request.size()) return false;
    for (size_t n = 0; n < reply.size(); ++n) {
        const Datagram& got = reply[n];
        const Datagram& sent = request[n];
        if (got.command != sent.command || got.index != sent.index || got.data.size() != sent.data.size()) return false;
        if (got.ado != sent.ado) return false;
    }
    return true;
}

} // namespace

bool FrameExchange::exchange(std::vector<Datagram>& datagrams, int* sends)
{
    if (sends) *sends = 0;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!port_.linkUp()) return false;
    const uint8_t index = nextIndex_++;
    for (Datagram& datagram : datagrams) {
        datagram.index = index;
        datagram.workingCounter = 0;
    }
    const auto frame = encodeFrame(kMasterAddress, datagrams);
    if (!frame) throw std::logic_error("datagrams beyond one frame");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) ++counts_.repeats;
        if (sends) *sends = attempt + 1;
        if (port_.send(*frame) && awaitReply(datagrams)) {
            ++counts_.frames;
            return true;
        }
    }
    ++counts_.lost;
    return false;
}

bool FrameExchange::awaitReply(std::vector<Datagram>& datagrams)
{
    const int64_t deadline = clock_.nowMs() + kReplyTimeoutMs;
    std::vector<uint8_t> frame;
    for (int64_t left = kReplyTimeoutMs; left >= 0; left = deadline - clock_.nowMs()) {
        if (!port_.receive(frame, static_cast<int>(left))) return false;
        auto reply = decodeFrame(frame);
        // Anything else on the wire, and late replies to frames already given up on, pass by.
        if (!reply || !answers(*reply, datagrams)) continue;
        for (size_t n = 0; n < datagrams.size(); ++n) {
            datagrams[n].adp = (*reply)[n].adp;
            datagrams[n].data = std::move((*reply)[n].data);
            datagrams[n].workingCounter = (*reply)[n].workingCounter;
        }
        return true;
    }
    return false;
}

bool FrameExchange::exchangeAll(std::vector<Datagram>& datagrams)
{
    size_t first = 0;
    while (first < datagrams.size()) {
        std::vector<Datagram> frame;
        size_t next = first;
        while (next < datagrams.size() && (frame.empty() || fitsIntoFrame(frame, datagrams[next].data.size())))
            frame.push_back(datagrams[next++]);
        if (!exchange(frame)) return false;
        std::move(frame.begin(), frame.end(), datagrams.begin() + static_cast<std::ptrdiff_t>(first));
        first = next;
    }
    return true;
}

bool FrameExchange::linkUp()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return port_.linkUp();
}

ExchangeCounts FrameExchange::counts() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}
