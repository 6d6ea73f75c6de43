/*
 * Turns the word list below into an SII image, low byte first, and keeps a chain of slave
 * controllers in the controllers vector, one in front of each virtual module. The vector's order
 * is the order in which a frame passes the controllers. pass puts hexadecimal EtherCAT text into
 * an Ethernet frame, lets each controller process every datagram in turn and gives back the
 * EtherCAT part as text. The other helpers send fixed frames through pass to set station
 * addresses, mailboxes and process data. putInFront must run for a module before pass can reach
 * it.
 */
#include "NoteSlaves.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Each space-separated token is one 16-bit word in hexadecimal, and noteSiiImage turns every token
// into two bytes.
const char* const kNoteSiiWords = "0080 0000 0000 0000 0007 0000 0000 0036 cdef 00ab 0203 0001 0001 0000 002a 0000 "
                                  "0000 0000 0000 0000 0000 0000 0000 0000 1000 0080 1080 0080 000c 0000 0000 0000 "
                                  "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 "
                                  "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 000f 0001 "
                                  "000a 0008 0d01 6956 7472 6175 206c 7264 7669 0065 001e 0010 0000 0100 0100 0001 "
                                  "0000 0000 0000 0000 0011 0000 0000 0000 0000 0000 0000 0000 0028 0002 0201 ff03 "
                                  "0029 0010 1000 0080 0026 0101 1080 0080 0022 0201 1100 0006 0064 0301 1180 0006 "
                                  "0020 0401 ffff";

} // namespace

std::vector<uint8_t> noteSiiImage()
{
    std::vector<uint8_t> image;
    std::istringstream words(kNoteSiiWords);
    std::string word;
    // The token "0203" is the value 0x0203 and becomes the bytes 0x03 then 0x02, so the image has
    // twice as many bytes as the list has tokens.
    while (words >> word) { // low byte first
        const auto value = static_cast<uint16_t>(std::stoul(word, nullptr, 16));
        image.push_back(static_cast<uint8_t>(value));
        image.push_back(static_cast<uint8_t>(value >> 8));
    }
    return image;
}

// This uses the same order as the image: 0x1600 gives {0x00, 0x16}.
std::vector<uint8_t> wordBytesOf(uint16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }

void SlaveControllers::plugNoteSlaves(size_t count)
{
    for (size_t n = 0; n < count; ++n) putInFront(plug(0xCE4));
}

void SlaveControllers::putInFront(VirtualSlave& module)
{
    // Every controller gets its own fresh copy of the image and shares the bench's clock.
    controllers.push_back(std::make_unique<SlaveController>(module, noteSiiImage(), clock));
    // The flags are recomputed after each append because the controller that was last now has one
    // behind it: with three controllers they are true, true, false.
    for (size_t n = 0; n < controllers.size(); ++n) controllers[n]->setFollowed(n + 1 < controllers.size());
}

std::string SlaveControllers::pass(const std::string& ecat)
{
    // The EtherCAT text goes behind the fixed Ethernet header and is padded. If datagramsOf cannot
    // split the frame, it gives no datagrams and the result is "dropped".
    std::vector<uint8_t> frame = padded(hexBytes(kEthernetOut + ecat));
    auto datagrams = datagramsOf(frame);
    if (!datagrams) return "dropped";
    for (auto& controller : controllers) {
        for (PassingDatagram& datagram : *datagrams) controller->process(datagram);
        // Each controller handles all the datagrams before the frame is marked as passed and
        // handed to the next one, so controller order is chain order.
        markPassed(frame);
    }
    // Byte 6 is the first byte of the Ethernet source address.
    EXPECT_EQ(frame[6], 0x12) << "every controller marks the source address";
    // This skips the 14-byte Ethernet header and takes as many bytes as the request had, so the
    // padding added at the start is cut off.
    return hexText(std::vector<uint8_t>(frame.begin() + 14, frame.begin() + 14 + hexBytes(ecat).size()));
}

void SlaveControllers::addressBoth()
{
    pass("1c 10 02 00 00 00 10 00 02 80 00 00 01 10 00 00 02 00 ff ff 10 00 02 00 00 00 02 10 00 00");
}

void SlaveControllers::setProcessData(const std::string& station, VirtualSlave& module)
{
    uint32_t abortCode = 0;
    for (const auto& [object, first] : {std::pair<uint16_t, uint16_t>{0x1C12, 0x1600}, {0x1C13, 0x1A00}}) {
        uint8_t count = 0;
        // The count is set to 0 first, then the four entries are written, then the count is set to
        // 4. An ASSERT returns only from this helper, so after a failed write the caller goes on
        // with the assignment half written and the sync managers not set.
        ASSERT_EQ(module.writeObject(object, 0, 1, &count, abortCode), 0);
        for (uint8_t n = 0; n < 4; ++n) {
            // For object 0x1C12 and n = 2 this is 0x1602, written as the bytes 02 16.
            const std::vector<uint8_t> pdo = wordBytesOf(static_cast<uint16_t>(first + n));
            ASSERT_EQ(module.writeObject(object, static_cast<uint8_t>(n + 1), 2, pdo.data(), abortCode), 0);
        }
        count = 4;
        ASSERT_EQ(module.writeObject(object, 0, 1, &count, abortCode), 0);
    }
    // SM2 0x1100, 19 bytes; SM3 0x1180, 37 bytes.
    pass("1c 10 05 10 " + station + " 10 08 10 00 00 00 00 11 13 00 64 00 01 00 80 11 25 00 20 00 01 00 00 00");
}

void SlaveControllers::setMailboxes(const std::string& station)
{
    // station is spliced into the text exactly as given, so it must itself be space-separated hex
    // bytes.
    pass("2c 10 05 10 " + station +
         " 00 08 20 00 00 00 00 10 80 00 26 00 01 00 80 10 80 00 22 00 01 00 "
         "00 11 06 00 64 00 01 00 80 11 06 00 20 00 01 00 00 00");
}
