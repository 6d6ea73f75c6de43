// SDO transfers of the master against the virtual modules through the in-process link: the
// same results, abort codes and bytes as the virtual network gives the utility, the master's
// mailbox messages against the wire notes' examples, and lost frames that neither lose nor
// double a transfer.
#include "FoeDownload.h"
#include "FirmwareImage.h"
#include "EtherCatFrame.h"
#include "KdxResult.h"
#include "MailboxLink.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// This is the fill byte of the read buffers: any byte still equal to it was not written.
constexpr uint8_t kUntouched = 0xEE;

std::string entryName(uint16_t index, uint8_t subindex, uint16_t size)
{
    // The buffer is long enough for the widest result, "0xFFFF:FF size 65535", which has 20
    // characters. For example, 0x1018, 2, 4 gives "0x1018:02 size 4".
    char name[32];
    std::snprintf(name, sizeof name, "0x%04X:%02X size %u", index, subindex, size);
    return name;
}

class SdoOverLink : public MailboxLink {
protected:
    // A QX-3145 and a QX-3110 on the wire and in process, each with a write-only number and a
    // 20-byte string that the models lack.
    void SetUp() override
    {
        MailboxLink::SetUp();
        for (uint32_t productCode : {0x314550u, 0x311053u}) {
            // Each model goes on the wire through plug and in process through twin, and both get
            // the same two extra entries. modules[n] and twins[n] therefore start alike, so any
            // difference the tests find comes from the path.
            for (VirtualSlave* module : {&plug(productCode), &twin(defaultSlave(productCode))}) {
                module->dictionary().add(0x5FFE, false, {{0, numberCell(32, EntryAccess::WriteOnly)}});
                module->dictionary().add(0x5FFD, false, {{0, textCell(20, EntryAccess::ReadWrite)}});
            }
        }
        cable();
        ASSERT_EQ(scan(), 2u);
    }
};

TEST_F(SdoOverLink, ReadsGiveWhatTheInProcessNetworkGives)
{
    const struct {
        uint32_t position;
        uint16_t index;
        uint8_t subindex;
        uint16_t size;
    } cases[] = {
        {0, 0x1018, 2, 4},  {0, 0x1018, 1, 4},  {0, 0x1018, 0, 1},  {0, 0x100A, 0, 4},  {0, 0x100A, 0, 2},
        {0, 0x100A, 0, 9},  {0, 0x100A, 0, 0},  {0, 0x1008, 0, 7},  {0, 0x1008, 0, 0},  {0, 0x1008, 0, 3},
        {0, 0x1009, 0, 2},  {0, 0x1009, 0, 5},  {0, 0x1009, 0, 0},  {0, 0x6040, 0, 2},  {0, 0x6040, 0, 4},
        {0, 0x6040, 0, 1},  {0, 0x6040, 0, 0},  {0, 0x607A, 0, 4},  {0, 0x607A, 0, 2},  {0, 0x2030, 0, 12},
        {0, 0x2030, 0, 1},  {0, 0x2030, 0, 4},  {0, 0x2000, 0, 18}, {0, 0x2000, 1, 1},  {0, 0x2000, 1, 4},
        {0, 0x1C12, 1, 0},  {0, 0x1C12, 1, 2},  {0, 0x1C12, 0, 1},  {0, 0x7777, 0, 4},  {0, 0x1018, 9, 4},
        {0, 0x6040, 5, 2},  {0, 0x5FFE, 0, 4},  {0, 0x5FFD, 0, 20}, {0, 0x5FFD, 0, 0},  {0, 0x5FFD, 0, 200},
        {1, 0x7000, 2, 1},  {1, 0x7000, 2, 2},  {1, 0x8000, 0, 1},
    };
    for (const auto& c : cases) {
        // A size of 0 still gets 4 bytes to write into. Each buffer also has 8 bytes of kUntouched
        // behind that room, and they must stay as they are.
        const size_t room = c.size == 0 ? 4 : c.size;
        std::vector<uint8_t> wire(room + 8, kUntouched), inProcess(room + 8, kUntouched);
        // A path that leaves the abort code alone still shows 0xDEAD, so the comparison also
        // catches one path setting it while the other does not.
        uint32_t wireAbort = 0xDEAD, inProcessAbort = 0xDEAD;
        const int16_t wireResult = read(c.position, c.index, c.subindex, c.size, wire.data(), wireAbort);
        const int16_t inProcessResult =
            twins[c.position]->readObject(c.index, c.subindex, c.size, inProcess.data(), inProcessAbort);
        const std::string what = entryName(c.index, c.subindex, c.size);
        EXPECT_EQ(wireResult, inProcessResult) << what;
        EXPECT_EQ(wireAbort, inProcessAbort) << what;
        // The whole buffers are compared, tail included, so bytes written past the size on either
        // path show up.
        EXPECT_EQ(hexText(wire), hexText(inProcess)) << what;
        EXPECT_EQ(std::count(wire.begin() + static_cast<std::ptrdiff_t>(room), wire.end(), kUntouched), 8) << what;
    }
}

TEST_F(SdoOverLink, WritesGiveWhatTheInProcessNetworkGives)
{
    const struct {
        uint32_t position;
        uint16_t index;
        uint8_t subindex;
        uint16_t size;
        uint32_t value;
    } cases[] = {
        {0, 0x6040, 0, 2, 0x000F}, {0, 0x6040, 0, 4, 0x1234},   {0, 0x6040, 0, 1, 7},       {0, 0x6040, 0, 0, 0x12345},
        {0, 0x6064, 0, 4, 1},      {0, 0x1018, 2, 4, 1},        {0, 0x7777, 0, 4, 1},       {0, 0x6060, 0, 1, 0x80},
        {0, 0x607A, 0, 4, 0xFFFFFFF0}, {1, 0x7000, 2, 1, 2},    {1, 0x7000, 2, 1, 1},       {0, 0x1008, 0, 200, 0},
        {0, 0x5FFD, 0, 4, 0x64636261}, {0, 0x5FFD, 0, 24, 1},   {0, 0x5FFD, 0, 0, 0x41},    {0, 0x5FFE, 0, 4, 99},
        {0, 0x1C12, 0, 1, 0},      {0, 0x1C12, 0, 1, 9},        {0, 0x6040, 7, 2, 1},
    };
    for (const auto& c : cases) {
        uint32_t wireAbort = 0xDEAD, inProcessAbort = 0xDEAD;
        const int16_t wireResult = write(c.position, c.index, c.subindex, c.size, c.value, wireAbort);
        // The buffer is at least 4 bytes long and holds the value low byte first, so 0x64636261
        // gives 61 62 63 64. Sizes above 4 get zeros behind the value, and writeObject is still
        // given only c.size.
        std::vector<uint8_t> bytes(std::max<size_t>(c.size, 4), 0);
        for (size_t n = 0; n < 4 && n < bytes.size(); ++n) bytes[n] = static_cast<uint8_t>(c.value >> (8 * n));
        const int16_t inProcessResult =
            twins[c.position]->writeObject(c.index, c.subindex, c.size, bytes.data(), inProcessAbort);
        const std::string what = entryName(c.index, c.subindex, c.size);
        EXPECT_EQ(wireResult, inProcessResult) << what;
        EXPECT_EQ(wireAbort, inProcessAbort) << what;
        const DictionaryCell* wireCell = modules[c.position]->dictionary().cell(c.index, c.subindex);
        const DictionaryCell* inProcessCell = twins[c.position]->dictionary().cell(c.index, c.subindex);
        // An entry missing on either side, such as 0x7777, has no cell, and then only the results
        // and abort codes are compared.
        if (wireCell && inProcessCell) {
            EXPECT_EQ(hexText(wireCell->bytes), hexText(inProcessCell->bytes)) << what;
        }
    }
}

TEST_F(SdoOverLink, ToggleThatDoesNotAlternateEndsTheTransferWithTheMastersAbort)
{
    // This is a 300-byte read-only string, which the upload below reads in segments.
    modules[0]->dictionary().add(0x2008, false, {{0, textCell(300, EntryAccess::ReadOnly)}});
    link->touchReply = [](std::vector<uint8_t>& frame) {
        // Every upload segment comes back with the toggle bit set.
        const auto datagrams = decodeFrame(frame);
        // The walk starts behind the 14-byte Ethernet header and the 2-byte EtherCAT header. Each
        // datagram is a 10-byte header, its data and a 2-byte working counter.
        size_t at = 14 + 2;
        for (const Datagram& datagram : *datagrams) {
            // Past the 6-byte mailbox header and the 2-byte CoE header lies the SDO command byte.
            // The CoE header's high byte and the command's top three bits pick which replies are
            // touched. Their toggle is bit 4 (0x10).
            const size_t command = at + 10 + 6 + 2;
            if (datagram.ado == 0x1080 && datagram.workingCounter == 1 && frame[command - 1] == 0x30 &&
                (frame[command] & 0xE0) == 0x00)
                frame[command] |= 0x10;
            at += 10 + datagram.data.size() + 2;
        }
    };
    SlaveMailbox channel = mailbox(0);
    SdoClient client(channel);
    std::vector<uint8_t> bytes;
    uint32_t abortCode = 0;
    EXPECT_EQ(client.upload(0x2008, 0, false, bytes, abortCode), kKdxSdoAccessFailed);
    // The upload fails with kKdxSdoAccessFailed, and the master's abort code is the one for a
    // toggle that does not alternate.
    EXPECT_EQ(abortCode, 0x05030000u);
    const auto sent = messagesSent();
    ASSERT_FALSE(sent.empty());
    // Each byte is three characters of text, so substr(18) skips the first six bytes and compares
    // the ten after them.
    EXPECT_EQ(hexText(std::vector<uint8_t>(sent.back().begin(), sent.back().begin() + 16)).substr(3 * 6),
              "00 20 80 08 20 00 00 00 03 05 ")
        << "the slave is told";
    link->touchReply = [](std::vector<uint8_t>&) {};
    // With the hook cleared the same object reads in full, so the abort left nothing behind.
    EXPECT_EQ(upload(0, 0x2008, 0).size(), 300u) << "and takes the next transfer";
}

TEST_F(SdoOverLink, SilentMailboxTimesOutAndAModuleInInitFailsAtOnce)
{
    // The chain is emptied and modules and descriptions are cleared before new modules are
    // plugged, so scan sees only the two below. Position 0 never answers SDO requests; position 1
    // does.
    chain.follow({});
    modules.clear();
    descriptions.clear();
    plug(0x314550, "no-sdo-response");
    plug(0x314550);
    cable();
    ASSERT_EQ(scan(), 2u);
    uint8_t data[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    uint32_t abortCode = 0xDEAD;
    int64_t before = clock.nowMs();
    EXPECT_EQ(read(0, 0x1018, 2, 4, data, abortCode), kKdxSdoNoResponse);
    // The read gives up only after waiting at least kReplyTimeoutMs on the bench clock.
    EXPECT_GE(clock.nowMs() - before, SlaveMailbox::kReplyTimeoutMs);
    EXPECT_EQ(abortCode, 0u);
    // With no reply, both the abort code and the buffer stay as they were.
    EXPECT_EQ(data[0], kUntouched);
    EXPECT_EQ(write(0, 0x6040, 0, 2, 1, abortCode), kKdxSdoNoResponse);

    ASSERT_TRUE(master.requestState(ecat::al::kStateInit, 1000));
    before = clock.nowMs();
    EXPECT_EQ(read(1, 0x1018, 2, 4, data, abortCode), kKdxSdoNoResponse);
    EXPECT_EQ(clock.nowMs(), before) << "the module switched its mailbox off: nothing to wait for";
}

TEST_F(SdoOverLink, MasterWritesTheNotesMailboxMessagesByteForByte)
{
    chain.follow({});
    modules.clear();
    descriptions.clear();
    // This test plugs a module of its own, with the name and entries the notes' examples use.
    SlaveDescription description = defaultSlave(0x00010203);
    description.deviceName = "Virtual drive axis 1";
    VirtualSlave& module = plug(description);
    ObjectDictionary& dictionary = module.dictionary();
    dictionary.add(0x2100, false, {{0, textCell(234, EntryAccess::ReadWrite)}});
    dictionary.add(0x2008, false, {{0, textCell(130, EntryAccess::ReadOnly)}});
    dictionary.add(0x1C12, true, {{0, numberCell(8)}, {1, numberCell(16)}});
    dictionary.add(0x1600, true, {{0, numberCell(8)}, {1, numberCell(32)}});
    cable();
    ASSERT_EQ(scan(), 1u);

    const auto sentFrom = [&](uint8_t counterBefore, const std::function<void()>& transfer) {
        // The helper sets the master's last sent counter for slave 0 to the value the note's
        // example follows on. It then returns only the messages sent during transfer.
        states[0].lastSent = counterBefore;
        const size_t from = link->sentFrames.size();
        transfer();
        return messagesSent(from);
    };
    const auto note = [](const std::string& text) {
        std::vector<uint8_t> bytes = noteBytes(text);
        // The note's bytes are padded with zeros to 128, the length at which each sent message is
        // compared.
        bytes.resize(128, 0);
        return hexText(bytes);
    };
    uint8_t data[20] = {};
    uint32_t abortCode = 0;

    auto sent = sentFrom(0, [&] { EXPECT_EQ(read(0, 0x1018, 2, 4, data, abortCode), kKdxOk); });
    EXPECT_EQ(hexText(sent.at(0)), note("0a 00 00 00 00 13 00 20 40 18 10 02 00 00 00 00")) << "E11";
    sent = sentFrom(1, [&] { EXPECT_EQ(upload(0, 0x2008, 0).size(), 130u); });
    // Only the second message of this upload is compared with the note.
    EXPECT_EQ(hexText(sent.at(1)), note("0a 00 00 00 00 33 00 20 60 00 00 00 00 00 00 00")) << "E14b";
    sent = sentFrom(1, [&] { EXPECT_EQ(read(0, 0x1008, 0, 20, data, abortCode), kKdxOk); });
    EXPECT_EQ(hexText(sent.at(0)), note("0a 00 00 00 00 23 00 20 40 08 10 00 00 00 00 00")) << "E13a";
    // The name set above is exactly 20 characters, so the 20-byte read holds all of it.
    EXPECT_EQ(std::string(data, data + 20), "Virtual drive axis 1");
    sent = sentFrom(3, [&] { EXPECT_EQ(download(0, 0x2100, 0, noteBytes("*234@00")), kKdxOk); });
    // The 234-byte download goes out in three messages.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(hexText(sent[0]), note("7a 00 00 00 00 43 00 20 21 00 21 00 ea 00 00 00 *112@00")) << "E15a";
    EXPECT_EQ(hexText(sent[1]), note("7a 00 00 00 00 53 00 20 00 *119@70")) << "E15c";
    EXPECT_EQ(hexText(sent[2]), note("0a 00 00 00 00 63 00 20 19 e7 e8 e9 00 00 00 00")) << "E15e";
    EXPECT_EQ(dictionary.cell(0x2100, 0)->bytes, noteBytes("*234@00"));
    sent = sentFrom(6, [&] {
        EXPECT_EQ(write(0, 0x1C12, 0, 1, 0, abortCode), kKdxOk);
        EXPECT_EQ(write(0, 0x1C12, 1, 2, 0x1600, abortCode), kKdxOk);
        EXPECT_EQ(write(0, 0x1600, 1, 4, 0x60400010, abortCode), kKdxOk);
    });
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(hexText(sent[0]), note("0a 00 00 00 00 73 00 20 2f 12 1c 00 00 00 00 00")) << "E16a";
    EXPECT_EQ(hexText(sent[1]), note("0a 00 00 00 00 13 00 20 2b 12 1c 01 00 16 00 00")) << "E16b";
    EXPECT_EQ(hexText(sent[2]), note("0a 00 00 00 00 23 00 20 23 00 16 01 10 00 40 60")) << "E16c";
    sent = sentFrom(2, [&] {
        SlaveMailbox channel = mailbox(0);
        const std::vector<uint8_t> file = noteBytes("*121@00");
        EXPECT_EQ(writeFirmware(channel, "app.bin", std::string(file.begin(), file.end())), kKdxOk);
    });
    // At least three messages go out, and the first three are compared with the notes.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(hexText(sent[0]), note("0d 00 00 00 00 34 02 00 00 00 00 00 61 70 70 2e 62 69 6e")) << "E20a";
    EXPECT_EQ(hexText(sent[1]), note("7a 00 00 00 00 44 03 00 01 00 00 00 *116@00")) << "E20c";
    EXPECT_EQ(hexText(sent[2]), note("0b 00 00 00 00 54 03 00 02 00 00 00 74 75 76 77 78")) << "E20d";
}

// One of everything, checked: an expedited read, a write read back, a segmented download and
// upload, and a firmware download; the values differ from one round to the next.
class LossySession : public MailboxLink {
protected:
    void SetUp() override
    {
        MailboxLink::SetUp();
        // The single module gets a 234-byte read-write string for the segmented transfers.
        plug(0x314550).dictionary().add(0x2100, false, {{0, textCell(234, EntryAccess::ReadWrite)}});
        cable();
        ASSERT_EQ(scan(), 1u);
    }

    void run(int round)
    {
        // Every value depends on round, so a reply held over from an earlier round does not pass
        // the checks. The position written is 1000 + round, each string byte is n × 7 + round cut
        // to 8 bits, and the firmware version is round % 100 followed by ".0".
        SCOPED_TRACE("round " + std::to_string(round));
        uint32_t value = 0, abortCode = 0;
        ASSERT_EQ(read(0, 0x1018, 2, 4, reinterpret_cast<uint8_t*>(&value), abortCode), kKdxOk);
        EXPECT_EQ(value, 0x314550u);
        ASSERT_EQ(write(0, 0x607A, 0, 4, 1000u + round, abortCode), kKdxOk);
        ASSERT_EQ(read(0, 0x607A, 0, 4, reinterpret_cast<uint8_t*>(&value), abortCode), kKdxOk);
        EXPECT_EQ(value, 1000u + round);
        std::vector<uint8_t> text(234);
        for (size_t n = 0; n < text.size(); ++n) text[n] = static_cast<uint8_t>(n * 7 + round);
        ASSERT_EQ(download(0, 0x2100, 0, text), kKdxOk);
        EXPECT_EQ(upload(0, 0x2100, 0), text);
        const std::string version = std::to_string(round % 100) + ".0";
        SlaveMailbox channel = mailbox(0);
        EXPECT_EQ(writeFirmware(channel, "QX-3145.efw", makeFirmwareImage(0x314550, version, std::string(250, 'f'))),
                  kKdxOk);
        EXPECT_EQ(modules[0]->identity().firmwareVersion, version);
    }
};

TEST_F(LossySession, AFrameLostEitherWayNeitherLosesNorDoublesATransfer)
{
    const int before = link->sent;
    run(0);
    // Round 0 loses nothing, and its frame count is the number of frames one round sends.
    const int frames = link->sent - before;
    ASSERT_GE(frames, 14) << "one frame for each message and its reply";
    // A round without loss needs no repeat.
    EXPECT_EQ(master.exchangeCounts().repeats, 0u);
    int round = 1;
    for (bool replies : {false, true}) {
        for (int n = 1; n <= frames; ++n, ++round) {
            // The first frames rounds each lose one request, and the next frames rounds each lose
            // one reply. The lost frame is the n-th after the round starts, so every frame
            // position of a round is lost once in each direction.
            const int lost = link->sent + n;
            link->loseRequest = [&](int sent) { return !replies && sent == lost; };
            link->loseReply = [&](int sent) { return replies && sent == lost; };
            run(round);
        }
    }
    // There is exactly one repeat for each lost frame: 2 × frames.
    EXPECT_EQ(master.exchangeCounts().repeats, static_cast<uint64_t>(2 * frames)) << "one repeat for each loss";
    EXPECT_GT(counts().repeatRequests, 0u) << "lost replies were asked for again";
}

} // namespace
