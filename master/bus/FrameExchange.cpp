/*
 * Matches replies to requests by a per-frame index kept in every datagram, with each calling
 * thread registering a Waiting record in waiting_ under mutex_. A call enters its datagrams, sends
 * the frame, awaits the reply and leaves; only one thread at a time reads the port, and it
 * delivers each received frame to the record it answers, then wakes the others. exchange repeats
 * the send up to kAttempts times, exchangeOnce sends once, and exchangeAll splits a long datagram
 * list over several exchanges.
 */
#include "FrameExchange.h"

#include <algorithm>
#include <chrono>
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
    // sends stays 0 when the link is down, as no frame went out.
    if (sends) *sends = 0;
    if (!linkUp()) return false;
    Waiting waiting;
    // Registering before the first send means even a fast reply finds a record to take it.
    const auto frame = enter(datagrams, waiting);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++counts_.repeats;
        }
        if (sends) *sends = attempt + 1;
        // Each attempt waits kReplyTimeoutMs from its own start, e.g. 20 ms each for at most 60 ms
        // in all; a failed send goes straight to the next attempt.
        if (sendFrame(frame) && awaitReply(waiting, clock_.nowUs() + kReplyTimeoutMs * 1000)) return leave(waiting);
    }
    // A late reply to an earlier attempt may have been delivered during a later wait, so leave
    // decides the result.
    return leave(waiting);
}

bool FrameExchange::exchangeOnce(std::vector<Datagram>& datagrams, int64_t timeoutUs)
{
    Waiting waiting;
    // The deadline is fixed before entering and sending, so the time spent there counts against
    // timeoutUs.
    const int64_t deadline = clock_.nowUs() + timeoutUs;
    const auto frame = enter(datagrams, waiting);
    // A failed send leaves answered false, and leave counts the frame lost.
    if (sendFrame(frame)) awaitReply(waiting, deadline);
    return leave(waiting);
}

std::vector<uint8_t> FrameExchange::enter(std::vector<Datagram>& datagrams, Waiting& waiting)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // The 8-bit index wraps after 256 frames; matching also compares the datagrams, so a reused
    // index alone does not match.
    waiting.index = nextIndex_++;
    waiting.datagrams = &datagrams;
    for (Datagram& datagram : datagrams) {
        datagram.index = waiting.index;
        // Working counters are zeroed so that datagrams left without a reply show 0.
        datagram.workingCounter = 0;
    }
    auto frame = encodeFrame(kMasterAddress, datagrams);
    if (!frame) throw std::logic_error("datagrams beyond one frame");
    // The record lives on the caller's stack, so leave must remove it before the call returns.
    waiting_.push_back(&waiting);
    return std::move(*frame);
}

bool FrameExchange::leave(const Waiting& waiting)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &waiting), waiting_.end());
    // Each exchange counts once, as come back or lost, however many attempts it took.
    ++(waiting.answered ? counts_.frames : counts_.lost);
    return waiting.answered;
}

bool FrameExchange::sendFrame(const std::vector<uint8_t>& frame)
{
    // Sends use their own mutex, so they do not wait on the bookkeeping under mutex_.
    const std::lock_guard<std::mutex> lock(sendMutex_);
    return port_.send(frame);
}

bool FrameExchange::awaitReply(Waiting& waiting, int64_t deadlineUs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    std::vector<uint8_t> frame;
    while (!waiting.answered) {
        const int64_t left = deadlineUs - clock_.nowUs();
        if (left <= 0) break;
        if (receiving_) {
            // Another thread receives; it hands this thread its reply, or the turn when it leaves.
            delivered_.wait_for(lock, std::chrono::microseconds(left));
            continue;
        }
        // Marking receiving_ before unlocking keeps a second thread off the port; mutex_ is
        // released during the blocking receive so others can enter, leave and wait.
        receiving_ = true;
        lock.unlock();
        const bool received = port_.receive(frame, left);
        lock.lock();
        receiving_ = false;
        // Waking every waiter after each receive lets one whose reply was just delivered return,
        // and another take over receiving.
        delivered_.notify_all();
        // Nothing came for as long as this thread may wait.
        if (!received) break;
        // The frame may answer this thread or another; the loop checks answered again.
        deliver(frame);
    }
    return waiting.answered;
}

void FrameExchange::deliver(const std::vector<uint8_t>& frame)
{
    auto reply = decodeFrame(frame);
    // Anything else on the wire, and late replies to frames already given up on, pass by.
    if (!reply || reply->empty()) return;
    for (Waiting* waiting : waiting_) {
        // Records already answered are skipped, so a duplicate reply is not applied twice.
        if (waiting->answered || waiting->index != (*reply)[0].index || !answers(*reply, *waiting->datagrams)) continue;
        std::vector<Datagram>& datagrams = *waiting->datagrams;
        for (size_t n = 0; n < datagrams.size(); ++n) {
            // adp is taken from the reply, since position addressing changes it on the way.
            datagrams[n].adp = (*reply)[n].adp;
            datagrams[n].data = std::move((*reply)[n].data);
            datagrams[n].workingCounter = (*reply)[n].workingCounter;
        }
        waiting->answered = true;
        return;
    }
}

bool FrameExchange::exchangeAll(std::vector<Datagram>& datagrams)
{
    size_t first = 0;
    while (first < datagrams.size()) {
        std::vector<Datagram> frame;
        size_t next = first;
        // An empty frame always takes the next datagram, so one too large to share still goes
        // alone; enter throws if it fits no frame.
        while (next < datagrams.size() && (frame.empty() || fitsIntoFrame(frame, datagrams[next].data.size())))
            frame.push_back(datagrams[next++]);
        // On failure, earlier frames' results are already copied back; datagrams from first on
        // keep their outgoing contents.
        if (!exchange(frame)) return false;
        std::move(frame.begin(), frame.end(), datagrams.begin() + static_cast<std::ptrdiff_t>(first));
        first = next;
    }
    return true;
}

bool FrameExchange::linkUp()
{
    // Link queries share the send mutex, so they never run alongside a send on the port.
    const std::lock_guard<std::mutex> lock(sendMutex_);
    return port_.linkUp();
}

ExchangeCounts FrameExchange::counts() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}
