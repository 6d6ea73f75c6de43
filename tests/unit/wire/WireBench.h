// Master and slave controllers without a network: the master's frames go through an
// in-process link to a chain of controllers in front of virtual modules, in a fresh working
// folder for what the modules keep. The link can lose frames on either way and pull the
// cable; the clock runs waits instantly.
#pragma once

#include "Clock.h"
#include "EscChain.h"
#include "FramePort.h"
#include "SlaveStateStore.h"
#include "VirtualSlave.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Bytes of a hexadecimal text such as "0e 10 07 00"; blanks and line breaks between bytes.
std::vector<uint8_t> hexBytes(const std::string& text);
std::string hexText(const std::vector<uint8_t>& bytes);
// Bytes in the notes' shorthand: hexadecimal bytes, "zN" for N zero bytes, "*N@XX" for N
// bytes counting from XX.
std::vector<uint8_t> noteBytes(const std::string& text);

// The Ethernet header of the notes' frames, as the master sends them and as they come back.
extern const std::string kEthernetOut;
extern const std::string kEthernetBack;
// The frame padded to the Ethernet minimum.
std::vector<uint8_t> padded(std::vector<uint8_t> frame);

// Time moves only when something waits.
class SteppingClock : public Clock {
public:
    int64_t nowMs() override { return now_; }
    void sleepMs(int64_t ms) override { now_ += ms > 0 ? ms : 0; }

private:
    int64_t now_ = 1000;
};

class LinkPort : public FramePort {
public:
    explicit LinkPort(EscChain& chain) : chain_(chain) {}

    bool send(const std::vector<uint8_t>& frame) override;
    bool receive(std::vector<uint8_t>& frame, int64_t timeoutUs) override;
    bool linkUp() override { return cableIn; }

    // Decide by the number of the frame sent (from 1) whether it, or its reply, is lost.
    std::function<bool(int)> loseRequest = [](int) { return false; };
    std::function<bool(int)> loseReply = [](int) { return false; };
    // Changes a reply before the master gets it.
    std::function<void(std::vector<uint8_t>&)> touchReply = [](std::vector<uint8_t>&) {};
    bool cableIn = true;
    int sent = 0;
    std::vector<std::vector<uint8_t>> sentFrames;

private:
    EscChain& chain_;
    std::deque<std::vector<uint8_t>> replies_;
};

class WireBench : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Powers up a module of that model at the next position (alias as it left the factory).
    VirtualSlave& plug(uint32_t productCode, const std::string& faults = "", uint16_t alias = 0);
    VirtualSlave& plug(const SlaveDescription& description);
    // The chain follows the plugged modules, in the order they were plugged.
    void cable();
    // Every module switched off and on: they start afresh from what they kept.
    void powerCycle();

    SteppingClock clock;
    EscChain chain{clock};
    SlaveStateStore store;
    std::vector<std::unique_ptr<VirtualSlave>> modules;
    std::vector<SlaveDescription> descriptions;

private:
    std::string folder_;
    std::string previousFolder_;
};

// The six models in the order of the built-in segment.
extern const uint32_t kSixModels[6];
