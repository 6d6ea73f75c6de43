/*
 * Gives each test its own temporary folder made with g_dir_make_tmp and makes it the current
 * directory, so relative files such as simnet.xml land there. TearDown returns to the previous
 * directory and removes the folder. The simulator is reset on the way in and on the way out. The
 * helper methods wrap single KDX_ calls in EXPECT checks and preset their outputs to sentinels
 * such as 0xDEAD or 'x', so that an output the library never writes is visible to the test.
 */
#include "SimFixture.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void SimTest::SetUp()
{
    previousFolder_ = fs::current_path().string();
    gchar* folder = g_dir_make_tmp("kdxsim-XXXXXX", nullptr);
    ASSERT_NE(folder, nullptr);
    // The glib string is copied into folder_ before g_free releases it.
    folder_ = folder;
    g_free(folder);
    fs::current_path(folder_);
    KDXSIM_Reset();
}

void SimTest::TearDown()
{
    // The old directory is restored before the removal, so the folder being deleted is no longer
    // the current directory.
    fs::current_path(previousFolder_);
    KDXSIM_Reset();
    // The error_code overload of remove_all does not throw, so a failed cleanup cannot fail the
    // test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void SimTest::writeSimnet(const std::string& xml)
{
    {
        std::ofstream out("simnet.xml", std::ios::binary | std::ios::trunc);
        out << xml;
    }
    // The inner scope above closes the stream before the timestamp is set. Each call moves the
    // time one second further ahead: the first write gets now + 1 s, the second now + 2 s.
    fs::last_write_time("simnet.xml", fs::file_time_type::clock::now() + std::chrono::seconds(++mtimeBump_));
}

void SimTest::removeSimnet() { fs::remove("simnet.xml"); }

uint32_t SimTest::init(uint16_t adapter)
{
    uint32_t count = 0xDEAD;
    EXPECT_EQ(KDX_Init(adapter, &count), kKdxOk) << "adapter " << adapter;
    return count;
}

MasterStateReading SimTest::masterState()
{
    MasterStateReading state;
    state.result = KDX_GetMasterState(&state.linkUp, &state.slaves, &state.alState, &state.workingCounter);
    return state;
}

std::string SimTest::deviceName(uint16_t slave)
{
    char name[kKdxNameBufferSize];
    // strnlen caps the length at the buffer size, so an unterminated reply still gives a bounded
    // string of 'x'-padded bytes.
    std::fill(std::begin(name), std::end(name), 'x');
    EXPECT_EQ(KDX_GetDeviceName(slave, name), kKdxOk) << "slave " << slave;
    return std::string(name, strnlen(name, sizeof name));
}

std::string SimTest::adapterName(uint16_t adapter)
{
    char name[kKdxNameBufferSize] = {};
    uint16_t count = 0;
    EXPECT_EQ(KDX_GetAdapterInfo(&count, adapter, name), kKdxOk) << "adapter " << adapter;
    return std::string(name, strnlen(name, sizeof name));
}

uint16_t SimTest::alias(uint32_t slave)
{
    uint16_t value = 0xDEAD;
    EXPECT_EQ(KDX_Read_Alias(slave, &value), kKdxOk) << "slave " << slave;
    return value;
}

uint32_t SimTest::readSdo(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, int16_t result)
{
    // A size-2 read of 0x12345678 keeps data[0] & ((1 << 16) - 1), which is 0x5678. If nothing is
    // written, the 0xDEADBEEF fill goes through the same mask.
    uint32_t data[4] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
    uint32_t abortCode = 0xDEADBEEF;
    EXPECT_EQ(KDX_GetSdoObject(slave, index, subindex, size, data, &abortCode), result)
        << "slave " << slave << " object " << std::hex << index << ":" << int(subindex);
    // Bytes beyond the transfer stay as they were; the value is in the first size bytes, or in
    // the first four for size 0.
    return size == 0 || size >= 4 ? data[0] : data[0] & ((1u << (8 * size)) - 1);
}
