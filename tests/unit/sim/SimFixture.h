// A fresh working directory and a freshly started network for each test, and short ways
// to make the calls that the tests repeat.
#pragma once

#include "KdxApi.h"
#include "KdxExports.h"
#include "KdxResult.h"
#include "KdxSimTest.h"

#include <gtest/gtest.h>

#include <string>

struct MasterStateReading {
    int16_t result = 0;
    uint32_t linkUp = 0xDEAD;
    uint32_t slaves = 0xDEAD;
    uint32_t alState = 0xDEAD;
    uint32_t workingCounter = 0xDEAD;
};

class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes simnet.xml and moves its modification time on, so that the next call sees a
    // change even within the file system's time resolution.
    void writeSimnet(const std::string& xml);
    void removeSimnet();
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // KDX_Init of that adapter, expecting success; returns the slave count.
    static uint32_t init(uint16_t adapter);
    static MasterStateReading masterState();
    static std::string deviceName(uint16_t slave);
    static std::string adapterName(uint16_t adapter);
    static uint16_t alias(uint32_t slave);
    // An SDO upload of size bytes, expecting result; returns the value in the first size bytes
    // (at most four; four for size 0), or 0xDEADBEEF when nothing was written.
    static uint32_t readSdo(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size = 4,
                            int16_t result = kKdxOk);

private:
    std::string folder_;
    std::string previousFolder_;
    int mtimeBump_ = 0;
};

// Takes the library's complaints on stderr while alive.
class StderrCapture {
public:
    StderrCapture() { ::testing::internal::CaptureStderr(); }
    ~StderrCapture() { if (!taken_) ::testing::internal::GetCapturedStderr(); }
    std::string take()
    {
        taken_ = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};
