// The virtual modules' slave controllers against the wire notes' examples, byte for byte:
// addressing, working counters, registers, the EEPROM interface, AL states and FMMUs.
#include "AlTransitions.h"
#include "EcatWire.h"
#include "SiiCategories.h"
#include "SiiChecksum.h"
#include "NoteSlaves.h"
#include "WireBench.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST_F(SlaveControllers, BroadcastAndPositionReadsAsTheNotesShow)
{
    plugNoteSlaves(2);
    // E01a -> E01b: both controllers OR their type into the data, count the position and work.
    EXPECT_EQ(pass("0e 10 07 00 00 00 00 00 02 00 00 00 00 00 00 00"),
              "0e 10 07 00 02 00 00 00 02 00 00 00 e0 01 02 00 ");
    // E02b: ADP 0xFFFF addresses the second controller and comes back as 0x0001.
    EXPECT_EQ(pass("16 10 01 01 ff ff 00 00 0a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
              "16 10 01 01 01 00 00 00 0a 00 00 00 e0 01 01 00 04 04 04 0f 01 00 01 00 ");
    // E03: the second controller takes its station address.
    EXPECT_EQ(pass("0e 10 02 02 ff ff 10 00 02 00 00 00 02 10 00 00"),
              "0e 10 02 02 01 00 10 00 02 00 00 00 02 10 01 00 ");
    EXPECT_EQ(controllers[1]->stationAddress(), 0x1002);
    EXPECT_EQ(controllers[0]->stationAddress(), 0);
}

TEST_F(SlaveControllers, ConfiguredAddressReadsAliasDlAndAlStatus)
{
    plugNoteSlaves(1);
    addressBoth();
    // E04: alias from SII word 4, DL status of the last controller, AL status of a module in INIT.
    EXPECT_EQ(pass("2e 10 04 03 01 10 12 00 02 80 00 00 00 00 00 00 04 04 01 10 10 01 02 80 00 00 00 00 00 00 "
                   "04 05 01 10 30 01 06 00 00 00 00 00 00 00 00 00 00 00"),
              "2e 10 04 03 01 10 12 00 02 80 00 00 07 00 01 00 04 04 01 10 10 01 02 80 00 00 13 06 01 00 "
              "04 05 01 10 30 01 06 00 00 00 01 00 00 00 00 00 01 00 ");
    // Another station address reaches nobody.
    EXPECT_EQ(pass("0e 10 04 00 07 10 30 01 02 00 00 00 00 00 00 00"),
              "0e 10 04 00 07 10 30 01 02 00 00 00 00 00 00 00 ");
}

TEST_F(SlaveControllers, PreOpTakesTheMailboxSyncManagersAndBroadcastReadsOrTheStates)
{
    plugNoteSlaves(2);
    addressBoth();
    setMailboxes("01 10");
    setMailboxes("02 10");
    EXPECT_EQ(pass("0e 10 05 00 02 10 20 01 02 00 00 00 12 00 00 00"),
              "0e 10 05 00 02 10 20 01 02 00 00 00 12 00 01 00 ");
    // E05 byte for byte.
    EXPECT_EQ(pass("1c 10 05 06 01 10 20 01 02 80 00 00 12 00 00 00 07 07 00 00 30 01 02 00 00 00 00 00 00 00"),
              "1c 10 05 06 01 10 20 01 02 80 00 00 12 00 01 00 07 07 02 00 30 01 02 00 00 00 02 00 02 00 ");
    EXPECT_EQ(modules[0]->alState(), ecat::al::kStatePreOp);
    EXPECT_EQ(modules[1]->alState(), ecat::al::kStatePreOp);
}

TEST_F(SlaveControllers, StateRequestsTheModuleRefusesShowErrorAndCodeUntilAcknowledged)
{
    const struct {
        const char* what;
        bool mailboxes;
        uint16_t from;    // reached first, with mailboxes set
        uint16_t request; // AL control word
        uint16_t status;  // AL status word then
        uint16_t code;
    } cases[] = {
        {"INIT to PRE-OP without mailbox sync managers", false, 0x01, 0x02, 0x11, 0x0016},
        {"INIT to PRE-OP", true, 0x01, 0x02, 0x02, 0x0000},
        {"INIT to OP skips states", true, 0x01, 0x08, 0x11, 0x0011},
        {"PRE-OP to OP skips SAFE-OP", true, 0x02, 0x08, 0x12, 0x0011},
        {"bootstrap", true, 0x01, 0x03, 0x11, 0x0013},
        {"unknown state", true, 0x02, 0x05, 0x12, 0x0012},
        {"SAFE-OP to OP", true, 0x04, 0x08, 0x08, 0x0000},
        {"OP back to INIT", true, 0x08, 0x01, 0x01, 0x0000},
    };
    for (const auto& c : cases) {
        modules.clear();
        controllers.clear();
        plugNoteSlaves(1);
        addressBoth();
        if (c.mailboxes) setMailboxes("01 10");
        for (uint16_t step : {0x02, 0x04, 0x08}) {
            if (step > c.from) continue;
            if (step == 0x04) setProcessData("01 10", *modules[0]);
            pass("0e 10 05 00 01 10 20 01 02 00 00 00 " + hexText(wordBytesOf(step)) + "00 00");
        }
        pass("0e 10 05 00 01 10 20 01 02 00 00 00 " + hexText(wordBytesOf(c.request)) + "00 00");
        const std::string status = pass("12 10 04 00 01 10 30 01 06 00 00 00 00 00 00 00 00 00 00 00");
        EXPECT_EQ(status, "12 10 04 00 01 10 30 01 06 00 00 00 " + hexText(wordBytesOf(c.status)) + "00 00 " +
                              hexText(wordBytesOf(c.code)) + "01 00 ")
            << c.what;
    }
}

TEST_F(SlaveControllers, AnErrorWaitsForItsAcknowledgementAndAModuleFaultIsARefusal)
{
    VirtualSlave& module = plug(0xCE4, "no-op");
    controllers.push_back(std::make_unique<SlaveController>(module, noteSiiImage(), clock));
    addressBoth();
    setMailboxes("01 10");
    for (const char* state : {"02 00", "04 00", "08 00"}) {
        if (std::string(state) == "04 00") setProcessData("01 10", module);
        pass(std::string("0e 10 05 00 01 10 20 01 02 00 00 00 ") + state + " 00 00");
    }
    const std::string readStatus = "12 10 04 00 01 10 30 01 06 00 00 00 00 00 00 00 00 00 00 00";
    EXPECT_EQ(pass(readStatus), "12 10 04 00 01 10 30 01 06 00 00 00 14 00 00 00 11 00 01 00 ")
        << "the module stays in SAFE-OP and says so";
    pass("0e 10 05 00 01 10 20 01 02 00 00 00 08 00 00 00");
    EXPECT_EQ(pass(readStatus), "12 10 04 00 01 10 30 01 06 00 00 00 14 00 00 00 11 00 01 00 ")
        << "without acknowledgement a request upward is not taken";
    pass("0e 10 05 00 01 10 20 01 02 00 00 00 14 00 00 00");
    EXPECT_EQ(pass(readStatus), "12 10 04 00 01 10 30 01 06 00 00 00 04 00 00 00 00 00 01 00 ");
}

TEST_F(SlaveControllers, EepromReadAndWriteFollowTheNotesSequence)
{
    plugNoteSlaves(1);
    addressBoth();
    // E06b: read command for word 8, then E06d: the poll shows it done, then E06e: the data.
    EXPECT_EQ(pass("12 10 05 09 01 10 02 05 06 00 00 00 00 01 08 00 00 00 00 00"),
              "12 10 05 09 01 10 02 05 06 00 00 00 00 01 08 00 00 00 01 00 ");
    EXPECT_EQ(pass("0e 10 04 0b 01 10 02 05 02 00 00 00 00 00 00 00"),
              "0e 10 04 0b 01 10 02 05 02 00 00 00 40 00 01 00 ");
    EXPECT_EQ(pass("14 10 04 0c 01 10 08 05 08 00 00 00 00 00 00 00 00 00 00 00 00 00"),
              "14 10 04 0c 01 10 08 05 08 00 00 00 ef cd ab 00 03 02 01 00 01 00 ");

    // A write without the write enable bit is refused with its error bit.
    pass("20 10 05 0d 01 10 08 05 02 80 00 00 09 00 00 00 05 0e 01 10 02 05 06 00 00 00 00 02 04 00 00 00 00 00");
    EXPECT_EQ(pass("0e 10 04 0b 01 10 02 05 02 00 00 00 00 00 00 00"),
              "0e 10 04 0b 01 10 02 05 02 00 00 00 40 40 01 00 ");
    EXPECT_EQ(siiWord(controllers[0]->eeprom().image(), 4), 7);
    // E06f with alias 9: data first, then the command with write enable. The module keeps it.
    EXPECT_EQ(
        pass("20 10 05 0d 01 10 08 05 02 80 00 00 09 00 00 00 05 0e 01 10 02 05 06 00 00 00 01 02 04 00 00 00 00 00"),
        "20 10 05 0d 01 10 08 05 02 80 00 00 09 00 01 00 05 0e 01 10 02 05 06 00 00 00 01 02 04 00 00 00 01 00 ");
    EXPECT_EQ(siiWord(controllers[0]->eeprom().image(), 4), 9);
    EXPECT_EQ(modules[0]->alias(), 9) << "kept over a power cycle";
    EXPECT_FALSE(siiChecksumValid(controllers[0]->eeprom().image())) << "until the master writes the checksum";
    // Reload (0x0400) finds the checksum wrong.
    pass("12 10 05 00 01 10 02 05 06 00 00 00 00 04 00 00 00 00 00 00");
    EXPECT_EQ(pass("0e 10 04 0b 01 10 02 05 02 00 00 00 00 00 00 00"),
              "0e 10 04 0b 01 10 02 05 02 00 00 00 40 08 01 00 ");
}

TEST_F(SlaveControllers, LogicalReadWriteMapsProcessDataThroughFmmus)
{
    plugNoteSlaves(1);
    addressBoth();
    // E07: FMMU0 outputs to 0x1100, FMMU1 inputs from 0x1180, six bytes each.
    EXPECT_EQ(pass("2c 10 05 0f 01 10 00 06 20 00 00 00 00 00 00 00 06 00 00 07 00 11 00 02 01 00 00 00 "
                   "06 00 00 00 06 00 00 07 80 11 00 01 01 00 00 00 00 00"),
              "2c 10 05 0f 01 10 00 06 20 00 00 00 00 00 00 00 06 00 00 07 00 11 00 02 01 00 00 00 "
              "06 00 00 00 06 00 00 07 80 11 00 01 01 00 00 00 01 00 ");
    // The module's inputs at 0x1180: statusword 0x1237, position 0.
    pass("12 10 05 00 01 10 80 11 06 00 00 00 37 12 00 00 00 00 00 00");
    // E21a -> E21b.
    EXPECT_EQ(pass("18 10 0c 2f 00 00 00 00 0c 00 00 00 1f 00 10 27 00 00 00 00 00 00 00 00 00 00"),
              "18 10 0c 2f 00 00 00 00 0c 00 00 00 1f 00 10 27 00 00 37 12 00 00 00 00 03 00 ");
    EXPECT_EQ(pass("12 10 04 00 01 10 00 11 06 00 00 00 00 00 00 00 00 00 00 00"),
              "12 10 04 00 01 10 00 11 06 00 00 00 1f 00 10 27 00 00 01 00 ")
        << "the outputs reached the controller's memory";
}

TEST_F(SlaveControllers, ReadOnlyRegistersKeepTheirValueButCountTheWork)
{
    plugNoteSlaves(1);
    addressBoth();
    EXPECT_EQ(pass("0e 10 05 00 01 10 30 01 02 00 00 00 08 00 00 00"),
              "0e 10 05 00 01 10 30 01 02 00 00 00 08 00 01 00 ");
    EXPECT_EQ(pass("0e 10 04 00 01 10 30 01 02 00 00 00 00 00 00 00"),
              "0e 10 04 00 01 10 30 01 02 00 00 00 01 00 01 00 ");
    EXPECT_EQ(pass("0e 10 04 00 01 10 00 30 02 00 00 00 00 00 00 00"),
              "0e 10 04 00 01 10 00 30 02 00 00 00 00 00 00 00 ")
        << "beyond the process RAM nothing is accessible";
}

TEST_F(SlaveControllers, FramesThatAreNoDatagramFramesAreDropped)
{
    plugNoteSlaves(1);
    EXPECT_EQ(pass("0e 40 07 00 00 00 00 00 02 00 00 00 00 00 00 00"), "dropped") << "network variables";
    EXPECT_EQ(pass("ff 17 07 00 00 00 00 00 02 00 00 00 00 00 00 00"), "dropped") << "length beyond the frame";
    EXPECT_EQ(pass("0c 10 07 00 00 00 00 00 02 00 00 00 00 00 00 00"), "dropped") << "datagram beyond the length";
}

} // namespace
