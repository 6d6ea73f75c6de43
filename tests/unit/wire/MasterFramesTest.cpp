// The master's frames byte for byte against the wire notes' examples, and the replies it
// refuses to read.
#include "EtherCatFrame.h"
#include "WireBench.h"

#include <gtest/gtest.h>

namespace {

// Source address handed to every encodeFrame call. The expected frames all begin with
// kEthernetOut, so that prefix has to describe the Ethernet header this address produces.
const MacAddress kNoteMaster = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};

// Takes the datagram by value and returns the changed copy, so a builder's result can get the
// index of the note's example inside a case table without a named variable.
Datagram indexed(Datagram datagram, uint8_t index)
{
    datagram.index = index;
    return datagram;
}

TEST(MasterFrames, EncodesTheNotesRequestsByteForByte)
{
    struct Case {
        const char* example;
        std::vector<Datagram> datagrams;
        std::string ecat; // from the EtherCAT header on, as sent
    };
    // Each case lists its datagrams in the order they go on the wire, and several datagrams in one
    // case share one frame. The expected text holds only the EtherCAT part; it is joined to
    // kEthernetOut and padded before it is compared with the encoded frame.
    const Case cases[] = {
        {"E01a BRD", {brd(0x0000, 2)}, "0e 10 07 00 00 00 00 00 02 00 00 00 00 00 00 00"},
        {"E03 APWR",
         {indexed(apwr(1, 0x0010, wordBytes(0x1002)), 2)},
         "0e 10 02 02 ff ff 10 00 02 00 00 00 02 10 00 00"},
        {"E04 three FPRD",
         {indexed(fprd(0x1001, 0x0012, 2), 3), indexed(fprd(0x1001, 0x0110, 2), 4),
          indexed(fprd(0x1001, 0x0130, 6), 5)},
         "2e 10 04 03 01 10 12 00 02 80 00 00 00 00 00 00 04 04 01 10 10 01 02 80 00 00 00 00 00 00 "
         "04 05 01 10 30 01 06 00 00 00 00 00 00 00 00 00 00 00"},
        {"E05 FPWR and BRD",
         {indexed(fpwr(0x1001, 0x0120, wordBytes(0x0012)), 6), indexed(brd(0x0130, 2), 7)},
         "1c 10 05 06 01 10 20 01 02 80 00 00 12 00 00 00 07 07 00 00 30 01 02 00 00 00 00 00 00 00"},
        {"E06f EEPROM write",
         {indexed(fpwr(0x1001, 0x0508, wordBytes(7)), 13),
          indexed(fpwr(0x1001, 0x0502, hexBytes("01 02 04 00 00 00")), 14)},
         "20 10 05 0d 01 10 08 05 02 80 00 00 07 00 00 00 05 0e 01 10 02 05 06 00 00 00 01 02 04 00 00 00 00 00"},
        {"E21a LRW",
         {indexed(lrw(0, hexBytes("1f 00 10 27 00 00 00 00 00 00 00 00")), 0x2f)},
         "18 10 0c 2f 00 00 00 00 0c 00 00 00 1f 00 10 27 00 00 00 00 00 00 00 00 00 00"},
    };
    // ASSERT_TRUE returns from the whole test at the first example that fails to encode. Comparing
    // hexText strings makes a mismatch print as readable bytes, tagged with the example's name.
    for (const Case& c : cases) {
        const auto frame = encodeFrame(kNoteMaster, c.datagrams);
        ASSERT_TRUE(frame) << c.example;
        EXPECT_EQ(hexText(*frame), hexText(padded(hexBytes(kEthernetOut + c.ecat)))) << c.example;
    }
}

// Replies are built from kEthernetBack plus the note's EtherCAT bytes and then padded, so the
// decoder has to accept padding after the last datagram.
TEST(MasterFrames, DecodesTheNotesReplies)
{
    const auto e01b = decodeFrame(padded(hexBytes(kEthernetBack + "0e 10 07 00 02 00 00 00 02 00 00 00 e0 01 02 00")));
    ASSERT_TRUE(e01b);
    ASSERT_EQ(e01b->size(), 1u);
    EXPECT_EQ((*e01b)[0].adp, 2) << "each slave counted the position on";
    EXPECT_EQ((*e01b)[0].word(), 0x01E0);
    EXPECT_EQ((*e01b)[0].workingCounter, 2);

    // Three datagrams are chained in one reply. word() takes a byte offset into a datagram's data,
    // so the third datagram, six bytes long, yields two registers, at offsets 0 and 4.
    const auto e04 = decodeFrame(padded(hexBytes(
        kEthernetBack + "2e 10 04 03 01 10 12 00 02 80 00 00 07 00 01 00 04 04 01 10 10 01 02 80 00 00 13 06 01 00 "
                        "04 05 01 10 30 01 06 00 00 00 14 00 00 00 1b 00 01 00")));
    ASSERT_TRUE(e04);
    ASSERT_EQ(e04->size(), 3u);
    EXPECT_EQ((*e04)[0].word(), 0x0007) << "alias";
    EXPECT_EQ((*e04)[1].word(), 0x0613) << "DL status";
    EXPECT_EQ((*e04)[2].word(0), 0x0014) << "AL status";
    EXPECT_EQ((*e04)[2].word(4), 0x001B) << "AL status code";
    // There is one working counter per datagram, and the single addressed station answered each
    // FPRD.
    for (const Datagram& datagram : *e04) EXPECT_EQ(datagram.workingCounter, 1);
    EXPECT_EQ((*e04)[2].index, 5);
    EXPECT_EQ((*e04)[2].ado, 0x0130);
}

TEST(MasterFrames, RefusesRepliesThatAreNoDatagramFrameOrRunPastTheirEnd)
{
    // One 14-byte datagram reply: 10 header bytes, 2 data bytes and a 2-byte working counter. It
    // is reused behind the broken headers below. These frames are not padded. The last case
    // carries its own datagram, whose header announces a second one.
    const std::string datagram = "07 00 00 00 00 00 02 00 00 00 e0 01 02 00";
    const struct {
        const char* what;
        std::string frame;
    } cases[] = {
        {"shorter than the headers", "ff ff ff ff ff ff 12 00 00 00 00 01 88"},
        {"another EtherType", "ff ff ff ff ff ff 12 00 00 00 00 01 08 00 0e 10 " + datagram},
        {"network variables, not datagrams", kEthernetBack + "0e 40 " + datagram},
        {"EtherCAT length beyond the frame", kEthernetBack + "ff 17 " + datagram},
        {"datagram beyond the EtherCAT length", kEthernetBack + "0c 10 " + datagram},
        {"a datagram announced that is not there", kEthernetBack + "0e 10 07 00 00 00 00 00 02 80 00 00 e0 01 02 00"},
    };
    // For every case decodeFrame has to return an empty result, not a partial list.
    for (const auto& c : cases) EXPECT_FALSE(decodeFrame(hexBytes(c.frame))) << c.what;
}

// kMaximumDatagramData is the most data one datagram may carry in a frame. Exactly that many bytes
// encode and one more fails. An empty datagram list is refused as well.
TEST(MasterFrames, DatagramsBeyondOneFrameAreNotEncoded)
{
    EXPECT_TRUE(encodeFrame(kNoteMaster, {bwr(0x1000, std::vector<uint8_t>(ecat::kMaximumDatagramData))}));
    EXPECT_FALSE(encodeFrame(kNoteMaster, {bwr(0x1000, std::vector<uint8_t>(ecat::kMaximumDatagramData + 1))}));
    EXPECT_FALSE(encodeFrame(kNoteMaster, {}));
}

} // namespace
