// The modules' side of the mailbox, frame by frame: the sync managers' full flags, the repeat
// request and the counter, and the CoE and FoE answers against the wire notes' examples.
#include "FirmwareImage.h"
#include "NoteSlaves.h"

#include <gtest/gtest.h>


namespace {

// The mailbox message in a 128-byte buffer.
std::vector<uint8_t> buffer(const std::string& note)
{
    // noteBytes turns the note text into bytes. resize then pads them with zeros to the 128 bytes
    // of the receive mailbox written at 0x1000, and it would cut a longer message down to that
    // size.
    std::vector<uint8_t> bytes = noteBytes(note);
    bytes.resize(128, 0);
    return bytes;
}

// One datagram to station 0x1001 as hexadecimal text from the EtherCAT header on.
std::string datagram(uint8_t command, uint16_t ado, const std::vector<uint8_t>& data)
{
    // The EtherCAT length is 12 + data: a 10-byte datagram header, the data and a 2-byte working
    // counter. The first two bytes carry that length with 0x10 in the high byte. Then come the
    // command, index 0, station 0x1001 and the register (both little-endian), the data length, two
    // zero bytes, the data and a zero working counter. For 2 bytes at 0x0120 this gives "0e 10 05
    // 00 01 10 20 01 02 00 00 00 .. .. 00 00", the text preOp passes.
    const auto length = static_cast<uint16_t>(12 + data.size());
    std::vector<uint8_t> bytes;
    bytes.reserve(length + 2);
    for (uint8_t byte : {static_cast<uint8_t>(length), static_cast<uint8_t>(0x10 | length >> 8), command,
                         uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x10}, static_cast<uint8_t>(ado),
                         static_cast<uint8_t>(ado >> 8), static_cast<uint8_t>(data.size()),
                         static_cast<uint8_t>(data.size() >> 8), uint8_t{0}, uint8_t{0}})
        bytes.push_back(byte);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0);
    bytes.push_back(0);
    return hexText(bytes);
}

// One datagram's reply: the data the module left and the working counter. The counter is 0 where
// the module did not take the access, as an empty mailbox read shows below.
struct Passed {
    std::vector<uint8_t> data;
    uint16_t workingCounter = 0;
};

// Fixture that talks to one module's controller datagram by datagram. write goes to the receive
// mailbox at 0x1000 and read goes to the mailbox at 0x1080. answer pairs the two and records each
// reply's counter in counters.
class ModuleMailbox : public SlaveControllers {
protected:
    // A module in PRE-OPERATIONAL behind a controller with the notes' SII image.
    VirtualSlave& preOp(const SlaveDescription& description)
    {
        // The module is put in front, both addresses are set and the mailboxes are configured
        // before a write of 2 at 0x0120 moves it on. The expectation checks that it reached
        // PRE-OPERATIONAL.
        VirtualSlave& module = plug(description);
        putInFront(module);
        addressBoth();
        setMailboxes("01 10");
        pass("0e 10 05 00 01 10 20 01 02 00 00 00 02 00 00 00");
        EXPECT_EQ(module.alState(), ecat::al::kStatePreOp);
        return module;
    }

    Passed access(uint8_t command, uint16_t ado, const std::vector<uint8_t>& data)
    {
        // pass answers with the frame text from the EtherCAT header on. The data sits after the
        // 2-byte EtherCAT header and the 10-byte datagram header, and the last two bytes are the
        // little-endian working counter.
        const std::vector<uint8_t> bytes = hexBytes(pass(datagram(command, ado, data)));
        return {std::vector<uint8_t>(bytes.begin() + 12, bytes.end() - 2),
                static_cast<uint16_t>(bytes[bytes.size() - 2] | bytes[bytes.size() - 1] << 8)};
    }
    // Command 0x05 is the FPWR and 0x04 the FPRD of the notes' examples.
    uint16_t write(const std::vector<uint8_t>& message) { return access(0x05, 0x1000, message).workingCounter; }
    // A full 128-byte read of 0x1080. A shorter read also returns bytes but, as one test shows,
    // leaves the mailbox full.
    Passed read(uint16_t length = 128) { return access(0x04, 0x1080, std::vector<uint8_t>(length, 0)); }
    // The SM1 register block: status byte 5, activate 6, PDI control 7.
    std::vector<uint8_t> syncManager1() { return access(0x04, 0x0808, std::vector<uint8_t>(8, 0)).data; }

    // The reply to a message, with the module's counter (the high half of byte 5) taken out.
    std::string answer(const std::string& request)
    {
        // The counter sits in the high nibble of byte 5. It is kept in counters and then cleared,
        // so replies compare with the notes whatever the module counted. noted clears the same
        // nibble on the expected side.
        EXPECT_EQ(write(buffer(request)), 1) << request;
        Passed reply = read();
        EXPECT_EQ(reply.workingCounter, 1) << "no reply to " << request;
        counters.push_back(reply.data[5] >> 4);
        reply.data[5] &= 0x0F;
        return hexText(reply.data);
    }
    std::string noted(const std::string& reply)
    {
        // buffer pads the expected note to 128 bytes like a full read, so both strings have the
        // same length.
        std::vector<uint8_t> bytes = buffer(reply);
        bytes[5] &= 0x0F;
        return hexText(bytes);
    }

    // An FoE message with the next counter, as the master numbers its messages: 1 to 7 and round.
    std::string foe(uint8_t opcode, uint32_t field, const std::string& bytes)
    {
        // counter_ runs from 1 to 7 and back to 1, never 0: 0 becomes 1, 6 becomes 7, 7 becomes 1.
        // The length field counts the 6 FoE bytes (opcode, a zero byte and the 4-byte field) plus
        // the payload. Byte 5 holds 0x04 in its low nibble and the counter in its high nibble,
        // where answer looks for the counter.
        counter_ = counter_ % 7 + 1;
        std::vector<uint8_t> message{static_cast<uint8_t>(6 + bytes.size()),
                                     static_cast<uint8_t>((6 + bytes.size()) >> 8),
                                     0,
                                     0,
                                     0,
                                     static_cast<uint8_t>(0x04 | counter_ << 4),
                                     opcode,
                                     0};
        // The field goes out little-endian, so packet 1 becomes 01 00 00 00.
        for (int n = 0; n < 4; ++n) message.push_back(static_cast<uint8_t>(field >> (8 * n)));
        message.insert(message.end(), bytes.begin(), bytes.end());
        return answer(hexText(message));
    }
    // The image in DATA packets of 116 bytes, the last one shorter; the answers to them.
    std::vector<std::string> foeData(const std::string& image)
    {
        // Packets are numbered from 1. A 116-byte part fills the 128-byte mailbox together with
        // the 6-byte mailbox header and the 6 FoE bytes. The loop ends after the first part
        // shorter than 116, so the 278-byte image gives parts of 116, 116 and 46. An image whose
        // size is a multiple of 116 ends with an empty packet.
        std::vector<std::string> answers;
        uint32_t packet = 1;
        for (size_t at = 0;; at += 116, ++packet) {
            const std::string part = image.substr(at, 116);
            answers.push_back(foe(0x03, packet, part));
            if (part.size() < 116) return answers;
        }
    }

    std::vector<int> counters;

private:
    int counter_ = 0;
};

// bytes is sized (bits + 7) / 8 and zeroed, so 1 bit takes 1 byte and 234 * 8 bits take 234 bytes.
DictionaryCell cell(uint32_t bits, EntryAccess access, bool text = false)
{
    DictionaryCell entry;
    entry.bits = bits;
    entry.access = access;
    entry.text = text;
    entry.bytes.assign((bits + 7) / 8, 0);
    return entry;
}

TEST_F(ModuleMailbox, AnswersTheNotesSdoRequestsByteForByte)
{
    SlaveDescription description = defaultSlave(0x00010203);
    description.deviceName = "Virtual drive axis 1";
    VirtualSlave& module = preOp(description);
    // The entries added here are the ones the note examples address. 0x2100 takes 234 text bytes
    // for the segmented download, and 0x2008 holds 130 bytes for the segmented upload.
    ObjectDictionary& dictionary = module.dictionary();
    dictionary.add(0x2100, false, {{0, cell(234 * 8, EntryAccess::ReadWrite, true)}});
    DictionaryCell counting = cell(130 * 8, EntryAccess::ReadOnly, true);
    // The bytes 0x20, 0x21 and onward give the upload a known content to compare.
    for (size_t n = 0; n < counting.bytes.size(); ++n) counting.bytes[n] = static_cast<uint8_t>(0x20 + n);
    dictionary.add(0x2008, false, {{0, counting}});
    dictionary.add(0x1C12, true, {{0, cell(8, EntryAccess::ReadWrite)}, {1, cell(16, EntryAccess::ReadWrite)}});
    dictionary.add(0x1600, true, {{0, cell(8, EntryAccess::ReadWrite)}, {1, cell(32, EntryAccess::ReadWrite)}});
    dictionary.add(0x6060, false, {{0, cell(1, EntryAccess::ReadWrite)}});

    // E11 -> E12: expedited upload of the product code.
    EXPECT_EQ(answer("0a 00 00 00 00 13 00 20 40 18 10 02 00 00 00 00"),
              noted("0a 00 00 00 00 13 00 30 43 18 10 02 03 02 01 00"));
    // E13a -> E13b: normal upload of the 20-character name.
    EXPECT_EQ(answer("0a 00 00 00 00 23 00 20 40 08 10 00 00 00 00 00"),
              noted("1e 00 00 00 00 23 00 30 41 08 10 00 14 00 00 00 56 69 72 74 75 61 6c 20 64 72 69 76 65 20 61 78 "
                    "69 73 20 31"));
    // E14a, E14b -> E14c: 130 bytes through the 128-byte mailbox, at 0x2008 since 0x1008 is
    // the module's name.
    EXPECT_EQ(answer("0a 00 00 00 00 73 00 20 40 08 20 00 00 00 00 00"),
              noted("7a 00 00 00 00 33 00 30 41 08 20 00 82 00 00 00 *112@20"));
    // This segment request continues the upload opened just above. The requests in this test
    // depend on their order, since the module keeps the open transfer between them.
    EXPECT_EQ(answer("0a 00 00 00 00 33 00 20 60 00 00 00 00 00 00 00"),
              noted("15 00 00 00 00 43 00 30 01 *18@90"));
    // E15a -> E15b, E15c -> E15d, E15e -> E15f: 234 bytes in three messages.
    EXPECT_EQ(answer("7a 00 00 00 00 43 00 20 21 00 21 00 ea 00 00 00 *112@00"),
              noted("0a 00 00 00 00 53 00 30 60 00 21 00 00 00 00 00"));
    EXPECT_EQ(answer("7a 00 00 00 00 53 00 20 00 *119@70"), noted("0a 00 00 00 00 63 00 30 20 00 00 00 00 00 00 00"));
    EXPECT_EQ(answer("0a 00 00 00 00 63 00 20 19 e7 e8 e9 00 00 00 00"),
              noted("0a 00 00 00 00 73 00 30 30 00 00 00 00 00 00 00"));
    // Only after the third message does the entry hold all 234 bytes.
    EXPECT_EQ(dictionary.cell(0x2100, 0)->bytes, noteBytes("*234@00"));
    // E16a, E16b, E16c -> E16d: expedited downloads of 1, 2 and 4 bytes.
    EXPECT_EQ(answer("0a 00 00 00 00 73 00 20 2f 12 1c 00 00 00 00 00"),
              noted("0a 00 00 00 00 13 00 30 60 12 1c 00 00 00 00 00"));
    EXPECT_EQ(answer("0a 00 00 00 00 13 00 20 2b 12 1c 01 00 16 00 00"),
              noted("0a 00 00 00 00 13 00 30 60 12 1c 01 00 00 00 00"));
    EXPECT_EQ(answer("0a 00 00 00 00 23 00 20 23 00 16 01 10 00 40 60"),
              noted("0a 00 00 00 00 13 00 30 60 00 16 01 00 00 00 00"));
    // The 2-byte and 4-byte downloads are stored in the byte order in which they arrived.
    EXPECT_EQ(dictionary.cell(0x1C12, 1)->bytes, noteBytes("00 16"));
    EXPECT_EQ(dictionary.cell(0x1600, 1)->bytes, noteBytes("10 00 40 60"));
    // E17: 2 does not fit the one bit of 0x6060:00.
    EXPECT_EQ(answer("0a 00 00 00 00 33 00 20 2f 60 60 00 02 00 00 00"),
              noted("0a 00 00 00 00 23 00 20 80 60 60 00 30 00 09 06"));
    // E19: no EoE here.
    EXPECT_EQ(answer("04 00 00 00 00 42 00 00 00 00"), noted("04 00 00 00 00 40 01 00 02 00"));
    // Twelve replies: the module counts from 1 to 7 and starts again at 1, skipping 0, just as foe
    // does on the master's side.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5})) << "the module counts its replies";
}

TEST_F(ModuleMailbox, AbortsWhatTheTransferDoesNotAllow)
{
    preOp(defaultSlave(0x314550));
    const struct {
        const char* what;
        const char* request;
        const char* reply; // the SDO part
    } cases[] = {
        {"object missing", "0a 00 00 00 00 13 00 20 40 77 77 00 00 00 00 00", "80 77 77 00 00 00 02 06"},
        {"subindex missing", "0a 00 00 00 00 23 00 20 40 18 10 09 00 00 00 00", "80 18 10 09 11 00 09 06"},
        {"write to read-only", "0a 00 00 00 00 33 00 20 23 64 60 00 01 00 00 00", "80 64 60 00 02 00 01 06"},
        {"more bytes than the entry", "0a 00 00 00 00 43 00 20 23 40 60 00 0f 00 00 00", "80 40 60 00 12 00 07 06"},
        {"fewer bytes", "0a 00 00 00 00 53 00 20 2f 40 60 00 0f 00 00 00", "80 40 60 00 13 00 07 06"},
        {"a segment without a transfer", "0a 00 00 00 00 63 00 20 60 00 00 00 00 00 00 00", "80 00 00 00 01 00 04 05"},
        {"no complete access to a variable", "0a 00 00 00 00 73 00 20 50 40 60 00 00 00 00 00",
         "80 40 60 00 04 00 01 06"},
        {"an unknown command", "0a 00 00 00 00 13 00 20 a0 40 60 00 00 00 00 00", "80 00 00 00 01 00 04 05"},
    };
    // Every abort comes back as the same 10-byte message, whose header noted expects with the
    // counter cleared. Only the SDO part differs from case to case.
    for (const auto& c : cases)
        EXPECT_EQ(answer(c.request), noted(std::string("0a 00 00 00 00 03 00 20 ") + c.reply)) << c.what;

    // A segmented upload whose toggle does not alternate is aborted.
    modules[0]->dictionary().add(0x2008, false, {{0, cell(200 * 8, EntryAccess::ReadOnly, true)}});
    // The first answer only opens the segmented upload of the 200-byte entry and is not compared.
    // The next request is judged against that open transfer.
    answer("0a 00 00 00 00 23 00 20 40 08 20 00 00 00 00 00");
    EXPECT_EQ(answer("0a 00 00 00 00 33 00 20 70 00 00 00 00 00 00 00"),
              noted("0a 00 00 00 00 03 00 20 80 08 20 00 00 00 03 05"));
}

TEST_F(ModuleMailbox, CompleteAccessAndEntryDescriptionsTellWhatAnUploadCannot)
{
    preOp(defaultSlave(0x314550));
    // 0x2000:00 with complete access: the count in 16 bits, then the entries packed.
    const std::string whole = answer("0a 00 00 00 00 13 00 20 50 00 20 00 00 00 00 00");
    // hexText writes three characters per byte, so substr(0, 3 * 16) is the first 16 bytes and
    // substr(3 * 16, 3 * 5) is the five bytes after them.
    EXPECT_EQ(whole.substr(0, 3 * 16), "1b 00 00 00 00 03 00 30 51 00 20 00 11 00 00 00 ");
    EXPECT_EQ(whole.substr(3 * 16, 3 * 5), "08 00 01 d0 07 ") << "count 8, motor type 1, 2000";
    // Entry descriptions: 0x1009:00 a visible string of 16 bits, 0x607A:00 an INTEGER32,
    // readable and writable.
    EXPECT_EQ(answer("0a 00 00 00 00 23 00 80 05 00 00 00 09 10 00 00"),
              noted("10 00 00 00 00 03 00 80 06 00 00 00 09 10 00 00 09 00 10 00 07 00"));
    EXPECT_EQ(answer("0a 00 00 00 00 33 00 80 05 00 00 00 7a 60 00 00"),
              noted("10 00 00 00 00 03 00 80 06 00 00 00 7a 60 00 00 04 00 20 00 3f 00"));
    EXPECT_EQ(answer("0a 00 00 00 00 43 00 80 05 00 00 00 77 77 00 00"),
              noted("0a 00 00 00 00 03 00 80 07 00 00 00 00 00 02 06"));
}

TEST_F(ModuleMailbox, ReceiveMailboxStaysFullUntilTheModuleHasRoomForItsReply)
{
    preOp(defaultSlave(0x314550));
    // Puts the given counter in the high nibble of byte 5. Each of the four writes is then a new
    // message, and none is dropped as a repeat.
    const auto upload = [](int counter) {
        return buffer("0a 00 00 00 00 " + hexText({static_cast<uint8_t>(0x03 | counter << 4)}) +
                      " 00 20 40 18 10 02 00 00 00 00");
    };
    EXPECT_EQ(read().workingCounter, 0) << "nothing to read yet";
    // The first write is taken and answered at once. The second is taken, and its reply is queued
    // behind the first. The third only reaches the buffer, so the receive mailbox stays full and
    // the fourth write gets working counter 0.
    EXPECT_EQ(write(upload(1)), 1);
    EXPECT_EQ(syncManager1()[5] & 0x08, 0x08) << "the reply is there";
    EXPECT_EQ(write(upload(2)), 1) << "taken: its reply waits behind the first";
    EXPECT_EQ(write(upload(3)), 1) << "into the buffer, but the module has no room to take it";
    EXPECT_EQ(write(upload(4)), 0) << "the receive mailbox is full";
    EXPECT_EQ(access(0x04, 0x1080, std::vector<uint8_t>(16, 0)).workingCounter, 1) << "a part of the reply";
    EXPECT_EQ(syncManager1()[5] & 0x08, 0x08) << "reading a part does not empty the mailbox";
    // Full reads then bring the three replies in the order of their requests, with counters 1, 2
    // and 3. After that the mailbox is empty again.
    for (int expected : {1, 2, 3}) {
        const Passed reply = read();
        ASSERT_EQ(reply.workingCounter, 1);
        EXPECT_EQ(reply.data[5] >> 4, expected);
        EXPECT_EQ(reply.data[12], 0x50) << "0x314550, the product code";
    }
    EXPECT_EQ(read().workingCounter, 0);
}

TEST_F(ModuleMailbox, RepeatRequestPostsTheLastReplyAgainAndARepeatedCounterIsTakenOnce)
{
    preOp(defaultSlave(0x314550));
    const std::string request = "0a 00 00 00 00 13 00 20 40 18 10 02 00 00 00 00";
    ASSERT_EQ(write(buffer(request)), 1);
    const Passed first = read();
    ASSERT_EQ(first.workingCounter, 1);
    // A message with the same counter as the one before is taken by the controller, but the module
    // does not answer it again. A lost reply can then only come back through the repeat request.
    EXPECT_EQ(write(buffer(request)), 1) << "the same counter again: written, but not taken";
    EXPECT_EQ(read().workingCounter, 0) << "the reply read was lost: nothing else comes";
    // E10a, E10b: the repeat request brings the reply back, acknowledged.
    EXPECT_EQ(access(0x05, 0x080E, {0x03}).workingCounter, 1);
    EXPECT_EQ(hexText(syncManager1()), "80 10 80 00 22 08 03 02 ");
    const Passed again = read();
    ASSERT_EQ(again.workingCounter, 1);
    EXPECT_EQ(again.data, first.data);
    EXPECT_EQ(hexText(syncManager1()), "80 10 80 00 22 00 03 02 ");
    access(0x05, 0x080E, {0x01});
    EXPECT_EQ(read().data, first.data) << "every toggle repeats";
}

TEST_F(ModuleMailbox, MailboxIsOffInInitAndWithAModuleThatDoesNotAnswer)
{
    VirtualSlave& module = plug(0x314550);
    putInFront(module);
    addressBoth();
    setMailboxes("01 10");
    // In INIT the mailbox block reads as deactivated. A write to 0x1000 is then taken as ordinary
    // memory and sets no status.
    EXPECT_EQ(hexText(syncManager1()), "80 10 80 00 22 00 01 01 ") << "deactivated by the module in INIT";
    EXPECT_EQ(write(buffer("0a 00 00 00 00 13 00 20 40 18 10 02 00 00 00 00")), 1) << "plain memory";
    EXPECT_EQ(syncManager1()[5], 0x00);

    // Clearing controllers and modules empties the segment. preOp then builds a new single module
    // that carries the NoSdoResponse fault.
    controllers.clear();
    modules.clear();
    preOp([] {
        SlaveDescription silent = defaultSlave(0x314550);
        silent.faults.add(SlaveFault::NoSdoResponse);
        return silent;
    }());
    EXPECT_EQ(write(buffer("0a 00 00 00 00 13 00 20 40 18 10 02 00 00 00 00")), 1);
    EXPECT_EQ(read().workingCounter, 0) << "taken, never answered";
    EXPECT_EQ(write(buffer("7b 00 00 00 00 23 00 20")), 1);
    EXPECT_EQ(read().workingCounter, 0) << "not even a mailbox error";
}

TEST_F(ModuleMailbox, MailboxErrorsForWhatTheModuleCannotRead)
{
    preOp(defaultSlave(0x314550));
    // A length of 0x7b declares 123 bytes, which with the 6-byte header makes 129, one more than
    // the 128-byte mailbox. A length of 1 is too short for a CoE header.
    EXPECT_EQ(answer("7b 00 00 00 00 13 00 20 40 18 10 02"), noted("04 00 00 00 00 00 01 00 08 00"))
        << "longer than the mailbox";
    EXPECT_EQ(answer("01 00 00 00 00 23 00"), noted("04 00 00 00 00 00 01 00 06 00")) << "too short for CoE";
    EXPECT_EQ(answer("0a 00 00 00 00 33 00 10 00 00 00 00 00 00 00 00"), noted("04 00 00 00 00 00 01 00 04 00"))
        << "an emergency from the master";
}

TEST_F(ModuleMailbox, FirmwareArrivesInPacketsAndTheModuleGivesItsVerdictAfterBusy)
{
    // The order of the calls matters, because counter_ and the module's FoE state carry over from
    // one foe call to the next.
    VirtualSlave& module = preOp(defaultSlave(0x314550));
    const std::string before = module.identity().firmwareVersion;
    const std::string image = makeFirmwareImage(0x314550, "4.20", std::string(150, 'x'));
    ASSERT_EQ(image.size(), 278u); // packets of 116, 116 and 46 bytes
    // E20a -> E20b.
    EXPECT_EQ(foe(0x02, 0, "app.bin"), noted("06 00 00 00 00 04 04 00 00 00 00 00"));
    EXPECT_EQ(foe(0x03, 1, image.substr(0, 116)), noted("06 00 00 00 00 04 04 00 01 00 00 00"));
    EXPECT_EQ(foe(0x03, 3, image.substr(116, 116)),
              noted("19 00 00 00 00 04 05 00 05 80 00 00 70 61 63 6b 65 74 20 6e 75 6d 62 65 72 20 77 72 6f 6e 67"))
        << "packet 3 before 2: packet number wrong, which ends the transfer";
    // Only the first ten bytes are compared: the headers, the opcode and the error code.
    EXPECT_EQ(foe(0x03, 2, image.substr(116, 116)).substr(0, 3 * 10), "16 00 00 00 00 04 05 00 04 80 ")
        << "no transfer";

    // A fresh write request restarts the transfer from packet 1.
    foe(0x02, 0, "app.bin");
    const std::vector<std::string> answers = foeData(image);
    // The last packet of the full image is answered BUSY. The version changes only once packet 3
    // is sent again.
    EXPECT_EQ(answers.back(), noted("06 00 00 00 00 04 06 00 00 00 64 00")) << "BUSY while checking";
    EXPECT_EQ(module.identity().firmwareVersion, before) << "not yet";
    EXPECT_EQ(foe(0x03, 3, image.substr(232)), noted("06 00 00 00 00 04 04 00 03 00 00 00")) << "the last packet again";
    EXPECT_EQ(module.identity().firmwareVersion, "4.20");

    // E20g -> E20e: nothing to read.
    EXPECT_EQ(foe(0x01, 0x12345678, "log.txt"), noted("0f 00 00 00 00 04 05 00 01 80 00 00 6e 6f 74 20 66 6f 75 6e 64"));
}

TEST_F(ModuleMailbox, FirmwareForAnotherModelOrDamagedIsRefusedWithItsError)
{
    VirtualSlave& module = preOp(defaultSlave(0x314550));
    const std::string before = module.identity().firmwareVersion;
    std::string damaged = makeFirmwareImage(0x314550, "4.20", std::string(300, 'p'));
    // Changes one bit in the last byte of an otherwise complete image.
    damaged.back() ^= 1;
    const struct {
        const char* what;
        std::string image;
        const char* error; // code and text
    } cases[] = {
        {"another model", makeFirmwareImage(0x311053, "4.20", std::string(300, 'p')),
         "04 80 00 00 69 6d 61 67 65 20 66 6f 72 20 61 6e 6f 74 68 65 72 20 70 72 6f 64 75 63 74 "},
        {"damaged", damaged, "0b 80 00 00 69 6d 61 67 65 20 64 61 6d 61 67 65 64 "},
    };
    // Each case opens a new transfer, sends every packet and sees BUSY on the last one. It then
    // sends the last packet again under its own number, answers.size(), and expects the verdict as
    // an error instead of an ack.
    for (const auto& c : cases) {
        foe(0x02, 0, "app.bin");
        const std::vector<std::string> answers = foeData(c.image);
        EXPECT_EQ(answers.back(), noted("06 00 00 00 00 04 06 00 00 00 64 00")) << c.what;
        const std::string error = foe(0x03, static_cast<uint32_t>(answers.size()), c.image.substr(116 * (answers.size() - 1)));
        // substr(3 * 6, 3 * 2) is bytes 6 and 7, the opcode. The error code and text may appear
        // anywhere in the reply.
        EXPECT_EQ(error.substr(3 * 6, 3 * 2), "05 00 ") << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    // Neither refused image changes the module's version.
    EXPECT_EQ(module.identity().firmwareVersion, before);
}

} // namespace
