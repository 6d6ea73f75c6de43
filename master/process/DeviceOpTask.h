// The device operation task: a thread that exchanges the segment's whole process image with
// one LRW datagram every cycle. Each slave's outputs and inputs have their own stretch of the
// logical address range; the working counter of a full exchange is 2 for each slave with
// outputs and 1 for each with inputs. After every exchange the task runs each slave's cycle
// (its axes or encoder channels) under the image's lock, which the KDX_MC_ functions take
// too. A frame that does not come back in time is a lost cycle, which tells nothing of the
// slaves: a busy machine delays frames too. A working counter short of the full count for
// kShortCyclesToEnd cycles that came back in a row (a slave gone, or out of OPERATIONAL), or
// no frame back for kLostCyclesToEnd cycles in a row (the cable pulled), ends the task.
#pragma once

#include "Clock.h"
#include "FrameExchange.h"
#include "SlaveCycle.h"
#include "SlaveProcessData.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CyclicSlave {
    uint32_t position = 0;
    uint32_t logicalStart = 0; // its outputs, then its inputs
    SlaveProcessData data;
    std::unique_ptr<SlaveCycle> cycle;
};

enum class CycleOutcome {
    Exchanged,  // the frame came back with the full working counter
    ShortCount, // it came back, some slave did not take part
    Lost,       // it did not come back in time
};

// Period figures of the cycles since recording began, for the benchmarks.
struct CycleTimes {
    std::vector<int64_t> deviationsUs; // |period - cycle| of each cycle after the first
};

class DeviceOpTask : public ProcessDataAccess {
public:
    static constexpr int kShortCyclesToEnd = 10;
    static constexpr int kLostCyclesToEnd = 1000;

    DeviceOpTask(FrameExchange& exchange, Clock& clock, std::vector<CyclicSlave> slaves, int64_t cycleUs);
    ~DeviceOpTask() override;
    DeviceOpTask(const DeviceOpTask&) = delete;
    DeviceOpTask& operator=(const DeviceOpTask&) = delete;

    // Starts the thread; realtimePriority > 0 asks for SCHED_FIFO at that priority (kept as
    // the thread is when the system does not allow it).
    void start(int realtimePriority = 0);
    // Ends the thread and waits for it.
    void stop();
    // False once stopped or ended by itself.
    bool running() const { return running_; }

    // Waits until a cycle has exchanged the image with the full working counter; false when
    // none did within limitMs or the task ended.
    bool awaitExchange(int64_t limitMs);

    // One exchange and the slaves' cycles after it: what the thread does every period.
    CycleOutcome runCycle();

    bool withSlave(uint32_t position, const std::function<void(SlaveCycle&, SlaveProcessData&)>& work) override;

    uint16_t expectedWorkingCounter() const { return expectedWorkingCounter_; }
    // Of the last frame that came back.
    uint16_t lastWorkingCounter() const { return lastWorkingCounter_; }
    size_t imageBytes() const { return imageBytes_; }
    // Keeps the period figures from now on (for the benchmarks; the library keeps none).
    void recordCycleTimes() { recording_ = true; }
    CycleTimes cycleTimes() const;

private:
    void loop(int realtimePriority);
    void end(const std::string& reason);

    FrameExchange& exchange_;
    Clock& clock_;
    const int64_t cycleUs_;
    std::vector<CyclicSlave> slaves_;
    size_t imageBytes_ = 0;
    uint16_t expectedWorkingCounter_ = 0;
    std::atomic<uint16_t> lastWorkingCounter_{0};
    mutable std::mutex imageMutex_;
    std::vector<Datagram> frame_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    int shortCycles_ = 0;                // in a row, lost ones not counted
    int lostCycles_ = 0;                 // in a row
    std::atomic<uint64_t> exchanges_{0}; // cycles with the full working counter
    mutable std::mutex figuresMutex_;
    std::atomic<bool> recording_{false};
    CycleTimes times_;
};
