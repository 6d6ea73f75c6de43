// Firmware downloads of the master over FoE against the virtual modules through the
// in-process link, with the results the virtual network gives for the same files.
#include "FirmwareDownload.h"
#include "FirmwareImage.h"
#include "FoeDownload.h"
#include "KdxResult.h"
#include "MailboxLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

void writeFile(const std::string& path, const std::string& bytes)
{
    // A temporary stream writes in binary mode and is closed at the end of the statement, so the
    // file is complete before it is read.
    std::ofstream(path, std::ios::binary) << bytes;
}

class FoeOverLink : public MailboxLink {
protected:
    void SetUp() override
    {
        MailboxLink::SetUp();
        // Position 0 is a module answering normally. Position 1 carries the no-sdo-response fault,
        // and scan must find exactly these two.
        plug(0x314550);
        plug(0x311053, "no-sdo-response");
        cable();
        ASSERT_EQ(scan(), 2u);
    }

    int16_t download(uint32_t position, const std::string& path)
    {
        std::string image;
        // A file that cannot be read returns its nonzero result before any mailbox is opened. The
        // same target file name is sent for every image.
        if (const int16_t result = readFirmwareFile(path, image)) return result;
        SlaveMailbox channel = mailbox(position);
        return writeFirmware(channel, "QX-3145.efw", image);
    }

    // The version as the connect dialog reads it over the wire.
    std::string version()
    {
        // Five zeroed bytes keep the four bytes read NUL-terminated for the std::string return.
        char text[5] = {};
        uint32_t abortCode = 0;
        EXPECT_EQ(read(0, 0x100A, 0, 4, reinterpret_cast<uint8_t*>(text), abortCode), kKdxOk);
        return text;
    }
};

TEST_F(FoeOverLink, DownloadsEndAsTheyDoInTheVirtualNetwork)
{
    // A standalone virtual slave of the same model; it gets each file directly, so its result and
    // version can be compared with the wire path.
    VirtualSlave& inProcess = twin(defaultSlave(0x314550));
    std::string damaged = makeFirmwareImage(0x314550, "6.00", std::string(1000, 'd'));
    // Flipping one bit in the middle damages the image without changing its size.
    damaged[500] ^= 0x40;
    const struct {
        const char* what;
        std::string image;
        int16_t result;
        const char* version; // afterwards
    } cases[] = {
        {"ours", makeFirmwareImage(0x314550, "5.10", std::string(1000, 'o')), kKdxOk, "5.10"},
        {"another model's", makeFirmwareImage(0x311053, "6.00", std::string(1000, 'a')), kKdxFoeFailed, "5.10"},
        {"damaged", damaged, kKdxFoeFailed, "5.10"},
        {"cut short", makeFirmwareImage(0x314550, "6.00", std::string(1000, 'c')).substr(0, 600), kKdxFoeFailed,
         "5.10"},
        {"bare", std::string(1000, 'b'), kKdxOk, "5.10"},
        {"filling its packets", makeFirmwareImage(0x314550, "7.00", std::string(3 * 116 - 128, 'f')), kKdxOk,
         "7.00"},
    };
    for (const auto& c : cases) {
        writeFile("image.efw", c.image);
        // Frames sent before this case are skipped, so only this download's messages are
        // inspected.
        const size_t from = link->sentFrames.size();
        EXPECT_EQ(download(0, "image.efw"), c.result) << c.what;
        const auto sent = messagesSent(from);
        EXPECT_EQ(downloadFirmware(inProcess, clock, "image.efw"), c.result) << c.what;
        EXPECT_EQ(version(), c.version) << c.what;
        EXPECT_EQ(inProcess.identity().firmwareVersion, c.version) << c.what;
        if (c.image.size() % 116 == 0) {
            // Only the first 12 bytes of the last message are compared. Byte 5 is copied from the
            // sent message itself, so any value there matches.
            EXPECT_EQ(hexText(std::vector<uint8_t>(sent.back().begin(), sent.back().begin() + 12)),
                      hexText(noteBytes("06 00 00 00 00 " + hexText({sent.back()[5]}) + " 03 00 04 00 00 00")))
                << "an empty fourth packet ends the file";
        }
    }
}

TEST_F(FoeOverLink, MailboxThatDoesNotAnswerFailsTheRequest)
{
    writeFile("image.efw", makeFirmwareImage(0x311053, "5.10", "payload"));
    const int64_t before = clock.nowMs();
    // Position 1 never answers, so the request fails only after waiting at least the mailbox reply
    // timeout.
    EXPECT_EQ(download(1, "image.efw"), kKdxFoeRequestBootFailed);
    EXPECT_GE(clock.nowMs() - before, SlaveMailbox::kReplyTimeoutMs);
    // With the network in INIT, even the responsive slave at position 0 refuses the boot request.
    EXPECT_TRUE(master.requestState(ecat::al::kStateInit, 1000));
    EXPECT_EQ(download(0, "image.efw"), kKdxFoeRequestBootFailed) << "in INIT";
}

TEST_F(FoeOverLink, FilesTheMasterCannotSendAreRefusedBeforeAnyFrame)
{
    std::filesystem::create_directory("folder");
    writeFile("empty.efw", "");
    writeFile("huge.efw", "");
    // One byte over kMaxFirmwareSize, made without writing the bytes.
    std::filesystem::resize_file("huge.efw", kMaxFirmwareSize + 1);
    const struct {
        const char* path;
        int16_t result;
    } cases[] = {
        {"missing.efw", kKdxOpenFileFailed},
        {"folder", kKdxOpenFileFailed},
        {"empty.efw", kKdxIncorrectFileSize},
        {"huge.efw", kKdxIncorrectFileSize},
    };
    VirtualSlave& inProcess = twin(defaultSlave(0x314550));
    // The frame count before the loop. It must not change, so each refusal happens before anything
    // reaches the link.
    const int sent = link->sent;
    for (const auto& c : cases) {
        EXPECT_EQ(download(0, c.path), c.result) << c.path;
        EXPECT_EQ(downloadFirmware(inProcess, clock, c.path), c.result) << c.path;
    }
    EXPECT_EQ(link->sent, sent);
}

} // namespace
