/*
 * Exercises KDX_FirmwareUpdate against the simulated network on virtual time, so network time can
 * be measured exactly. Each test writes an image file into the test folder and passes its path
 * re-encoded to Windows-1252. It then checks the returned code and the version word read back over
 * SDO. The cases cover a versioned image that survives a restart, files the module refuses, an
 * oversized file, a bare image, a non-ASCII path, a slave whose mailbox stays silent, and invalid
 * arguments.
 */
#include "FirmwareImage.h"
#include "SimFixture.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <fstream>

namespace {

class Firmware : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Virtual time makes KDXSIM_Now advance only with simulated work, so transfer time is
        // exact. init(1) must report 6, and slave index 6 is refused further down.
        KDXSIM_UseVirtualTime(1);
        ASSERT_EQ(init(1), 6u);
    }

    // A file in the test folder; returns its path in Windows-1252, as the utility passes it.
    std::string file(const std::string& utf8Name, const std::string& bytes)
    {
        const std::string utf8Path = path(utf8Name);
        std::ofstream(utf8Path, std::ios::binary) << bytes;
        // The file is written under its UTF-8 name; only the returned path string is converted.
        gchar* converted = g_convert(utf8Path.c_str(), -1, "WINDOWS-1252", "UTF-8", nullptr, nullptr, nullptr);
        std::string encoded = converted;
        g_free(converted);
        return encoded;
    }

    // The first name argument is fixed, so every result depends on the file found at fullPath.
    static int16_t update(uint32_t slave, const std::string& fullPath)
    {
        return KDX_FirmwareUpdate(slave, "image.efw", fullPath.c_str());
    }

    // The software version as the connect dialog reads it: the first four bytes of 0x100A.
    static uint32_t versionWord(uint32_t slave) { return readSdo(slave, 0x100A, 0, 4); }
};

constexpr uint32_t kVersion250 = 0x30352E32; // "2.50", first byte lowest

TEST_F(Firmware, ImageWithVersionIsReportedAfterTheUpdateAndAfterARestart)
{
    // The 50000-byte payload is what makes the transfer take 50 ms of virtual time.
    const std::string image = makeFirmwareImage(0x311053, "2.50", std::string(50000, 'p'));
    const long long before = KDXSIM_Now();
    EXPECT_EQ(update(0, file("QX-3110.efw", image)), kKdxOk);
    EXPECT_EQ(KDXSIM_Now() - before, 50); // about 1 MB/s of network time
    EXPECT_EQ(versionWord(0), kVersion250);
    EXPECT_NE(versionWord(1), kVersion250) << "only the slave that was updated";

    // A simulator reset followed by a new init must still report the updated version.
    KDXSIM_Reset();
    init(1);
    EXPECT_EQ(versionWord(0), kVersion250);
}

TEST_F(Firmware, FilesTheModuleRefuses)
{
    const std::string payload(1000, 'x');
    // An empty file fails on size; an image for another product code, an image cut to 600 bytes,
    // and one with only a short header all fail the transfer.
    const struct {
        const char* name;
        std::string bytes;
        int16_t result;
    } cases[] = {
        {"empty.efw", "", kKdxIncorrectFileSize},
        {"other-product.efw", makeFirmwareImage(0x314053, "9.99", payload), kKdxFoeFailed},
        {"truncated.efw", makeFirmwareImage(0x311053, "9.99", payload).substr(0, 600), kKdxFoeFailed},
        {"short-header.efw", std::string("KDXFWIMG") + "rest", kKdxFoeFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(update(0, file(c.name, c.bytes)), c.result);
        EXPECT_NE(versionWord(0), 0x39392E39u) << "no refused image changes the version";
    }
    std::string corrupt = makeFirmwareImage(0x311053, "9.99", payload);
    // Flipping bits in the last byte leaves the header intact but changes the content.
    corrupt.back() ^= 0x55;
    EXPECT_EQ(update(0, file("corrupt.efw", corrupt)), kKdxFoeFailed);
    EXPECT_EQ(update(0, path("missing.efw")), kKdxOpenFileFailed);
    EXPECT_EQ(update(0, path("")), kKdxOpenFileFailed) << "a folder is not a file";
}

TEST_F(Firmware, OversizedFileIsRefused)
{
    const std::string name = path("huge.efw");
    // The file is extended to one byte past 16 MiB.
    std::filesystem::resize_file(file("huge.efw", "x"), 16 * 1024 * 1024 + 1);
    EXPECT_EQ(update(0, name), kKdxIncorrectFileSize);
}

TEST_F(Firmware, BareImageIsTakenAndTheVersionKept)
{
    // An image without a header is written but leaves the version word as it was.
    const uint32_t before = versionWord(2);
    EXPECT_EQ(update(2, file("plain.bin", std::string(3000, 'b'))), kKdxOk);
    EXPECT_EQ(versionWord(2), before);
}

TEST_F(Firmware, PathInTheLibrarysEncodingIsOpened)
{
    const std::string image = makeFirmwareImage(0x311053, "2.50", "payload");
    EXPECT_EQ(update(0, file("\xC3\x9C" "bung-QX-3110.efw", image)), kKdxOk); // Ü in Windows-1252 is 0xDC
    EXPECT_EQ(versionWord(0), kVersion250);
}

TEST_F(Firmware, SlaveWhoseMailboxDoesNotAnswerCannotBeUpdated)
{
    // The network is replaced by a single slave that never answers SDO requests, so the update
    // cannot put it into boot mode.
    writeSimnet(R"xml(<SimNetwork><Adapter name="A"><Slave model="QX-3110" fault="no-sdo-response"/></Adapter></SimNetwork>)xml");
    init(0);
    EXPECT_EQ(update(0, file("QX-3110.efw", makeFirmwareImage(0x311053, "2.50", "p"))), kKdxFoeRequestBootFailed);
}

TEST_F(Firmware, BadCallsAreRefused)
{
    // Null arguments are checked before the slave index; slave 6 lies past the six slaves from
    // setup.
    EXPECT_EQ(KDX_FirmwareUpdate(0, nullptr, "x"), kKdxInvalidParameter);
    EXPECT_EQ(KDX_FirmwareUpdate(0, "x", nullptr), kKdxInvalidParameter);
    EXPECT_EQ(KDX_FirmwareUpdate(6, "x", "x"), kKdxInvalidSlave);
}

} // namespace
