/*
 * Runs the segment's cyclic exchange on its own thread. The constructor sizes the image and sums
 * the expected working counter from the slaves. The loop then runs runCycle on a CycleSchedule
 * grid: outputs are copied into one zeroed LRW datagram under imageMutex_, the frame is exchanged,
 * and inputs are copied back only on a full count before each slave's cycle runs. withSlave takes
 * the same lock, so callers' work falls between cycles. running_ is true from construction until
 * stop() or end(), and awaitExchange polls exchanges_, which only full cycles raise.
 */
#include "DeviceOpTask.h"

#include "CycleSchedule.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// How long the task waits for its frame, in tenths of the cycle: a frame later than that is
// a lost cycle, and the next one still starts on time.
constexpr int64_t kReplyWaitTenths = 8;

uint16_t workingCounterOf(const CyclicSlave& slave)
{
    // Example: one slave with outputs only and one with both give 2 + 3 = 5.
    return static_cast<uint16_t>((slave.data.outputBytes() > 0 ? 2 : 0) + (slave.data.inputBytes() > 0 ? 1 : 0));
}

// The cyclic thread wakes when its time comes rather than when the scheduler likes: the
// default timer slack of 50 us is a fifth of the jitter the task may have.
void wakeOnTime(int realtimePriority)
{
    // The slack is given in nanoseconds, so 1 asks for wake-ups as close to the deadline as the
    // kernel allows; it is set even without a real-time priority.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (realtimePriority <= 0) return;
    sched_param parameter{};
    parameter.sched_priority = realtimePriority;
    // On failure the thread keeps its default policy and only the message tells of it.
    if (const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter))
        std::fprintf(stderr, "KordaxMotion: the device operation task runs without real-time priority: %s\n",
                     std::strerror(error));
}

} // namespace

DeviceOpTask::DeviceOpTask(FrameExchange& exchange, Clock& clock, std::vector<CyclicSlave> slaves, int64_t cycleUs)
    : exchange_(exchange), clock_(clock), cycleUs_(cycleUs), slaves_(std::move(slaves)), frame_{lrw(0, {})}
{
    for (const CyclicSlave& slave : slaves_) {
        // The image ends where the furthest stretch ends, whatever order the slaves come in:
        // logicalStart 8 with 4 output and 6 input bytes gives 18.
        imageBytes_ = std::max(imageBytes_, slave.logicalStart + slave.data.outputBytes() + slave.data.inputBytes());
        expectedWorkingCounter_ = static_cast<uint16_t>(expectedWorkingCounter_ + workingCounterOf(slave));
    }
    // running() is already true before start(), so withSlave and awaitExchange treat the task as
    // running from here on.
    running_ = true;
}

DeviceOpTask::~DeviceOpTask() { stop(); }

void DeviceOpTask::start(int realtimePriority)
{
    // The flag is cleared before the thread exists, so the new loop does not see an earlier stop
    // request.
    stopRequested_ = false;
    thread_ = std::thread([this, realtimePriority] { loop(realtimePriority); });
}

void DeviceOpTask::stop()
{
    // join waits for the cycle in progress, including its sleep of up to one period.
    stopRequested_ = true;
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

CycleTimes DeviceOpTask::cycleTimes() const
{
    const std::lock_guard<std::mutex> lock(figuresMutex_);
    return times_;
}

void DeviceOpTask::loop(int realtimePriority)
{
    wakeOnTime(realtimePriority);
    // The first started() call comes at about this time, so the first period is one cycle long.
    CycleSchedule schedule(clock_.nowUs(), cycleUs_);
    int64_t previousStart = -1;
    while (!stopRequested_ && running_) {
        const int64_t start = clock_.nowUs();
        const int64_t next = schedule.started(start);
        // The first cycle has no period to measure. Example: cycle 1000 us with starts at 0 and
        // 1030 records 30.
        if (recording_ && previousStart >= 0) {
            const std::lock_guard<std::mutex> lock(figuresMutex_);
            times_.deviationsUs.push_back(std::abs(start - previousStart - cycleUs_));
        }
        previousStart = start;
        runCycle();
        const int64_t now = clock_.nowUs();
        // A cycle that overran its period does not sleep; the next one starts at once, and
        // CycleSchedule moves its grid when that start is more than a tenth of a cycle late.
        if (next > now) clock_.sleepUs(next - now);
    }
}

CycleOutcome DeviceOpTask::runCycle()
{
    Datagram& datagram = frame_[0];
    datagram.adp = 0;
    datagram.ado = 0;
    // The whole image is zeroed every cycle, so inputs and gaps go out as zero and only the
    // outputs carry data.
    datagram.data.assign(imageBytes_, 0);
    {
        const std::lock_guard<std::mutex> lock(imageMutex_);
        for (const CyclicSlave& slave : slaves_) {
            const auto& outputs = slave.data.outputImage();
            std::copy(outputs.begin(), outputs.end(), datagram.data.begin() + slave.logicalStart);
        }
    }
    // Example: a 1000 us cycle waits at most 800 us for the frame.
    const bool back = exchange_.exchangeOnce(frame_, cycleUs_ * kReplyWaitTenths / 10);
    const uint16_t count = back ? frame_[0].workingCounter : 0;
    const bool valid = back && count == expectedWorkingCounter_;
    // A lost frame leaves lastWorkingCounter_ as it was, so it always tells of the last frame that
    // came back.
    if (back) lastWorkingCounter_ = count;

    const std::lock_guard<std::mutex> lock(imageMutex_);
    for (CyclicSlave& slave : slaves_) {
        // On a short or lost cycle the slaves keep their previous inputs, and onCycle hears that
        // they are not valid.
        if (valid) {
            auto& inputs = slave.data.inputImage();
            const auto first =
                frame_[0].data.begin() + static_cast<std::ptrdiff_t>(slave.logicalStart + slave.data.outputBytes());
            std::copy(first, first + static_cast<std::ptrdiff_t>(inputs.size()), inputs.begin());
        }
        if (slave.cycle) slave.cycle->onCycle(slave.data, valid);
    }
    const CycleOutcome outcome = valid ? CycleOutcome::Exchanged : back ? CycleOutcome::ShortCount : CycleOutcome::Lost;
    if (outcome == CycleOutcome::Exchanged) ++exchanges_;
    // Lost cycles neither reset nor count toward the short run, so 10 short frames with lost ones
    // between them still end the task; any frame that comes back resets the lost run.
    if (outcome != CycleOutcome::Lost) shortCycles_ = outcome == CycleOutcome::ShortCount ? shortCycles_ + 1 : 0;
    lostCycles_ = outcome == CycleOutcome::Lost ? lostCycles_ + 1 : 0;
    char reason[128] = {};
    // The short run is checked first; the reason shows the working counter of this cycle.
    if (shortCycles_ >= kShortCyclesToEnd)
        std::snprintf(reason, sizeof reason, "the working counter was %u of %u for %d cycles", count,
                      expectedWorkingCounter_, shortCycles_);
    else if (lostCycles_ >= kLostCyclesToEnd)
        std::snprintf(reason, sizeof reason, "no frame came back for %d cycles", lostCycles_);
    // end() only clears running_: the loop leaves after this cycle, and it cannot join the thread
    // it runs on.
    if (reason[0]) end(reason);
    return outcome;
}

bool DeviceOpTask::awaitExchange(int64_t limitMs)
{
    const int64_t deadline = clock_.nowMs() + limitMs;
    while (exchanges_ == 0 && running_ && clock_.nowMs() < deadline) clock_.sleepUs(cycleUs_);
    return exchanges_ > 0 && running_;
}

void DeviceOpTask::end(const std::string& reason)
{
    running_ = false;
    std::fprintf(stderr, "KordaxMotion: the device operation task ends: %s\n", reason.c_str());
}

bool DeviceOpTask::withSlave(uint32_t position, const std::function<void(SlaveCycle&, SlaveProcessData&)>& work)
{
    // Work is refused once the task has ended, and it runs under the image lock, never during a
    // copy into or out of the frame.
    if (!running_) return false;
    const std::lock_guard<std::mutex> lock(imageMutex_);
    for (CyclicSlave& slave : slaves_) {
        // Only the first slave at that position that has a cycle runs the work; a slave without a
        // cycle gives false.
        if (slave.position != position || !slave.cycle) continue;
        work(*slave.cycle, slave.data);
        return true;
    }
    return false;
}
