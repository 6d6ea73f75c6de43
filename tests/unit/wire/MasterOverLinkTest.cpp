// The master against the virtual modules' slave controllers through the in-process link:
// scan, identity, alias, states with refusals, master state, lost and stray frames.
#include "EcatMaster.h"
#include "EtherCatFrame.h"
#include "KdxResult.h"
#include "ProcessDataStart.h"
#include "SiiCategories.h"
#include "SiiChecksum.h"
#include "WireBench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Fixture that hands an owned LinkPort over the plugged chain to the master. link keeps a raw
// pointer to that port after ownership moves. Tests use it to switch losses, reply hooks and the
// cable while the master uses the port.
class MasterOverLink : public WireBench {
protected:
    // Opens the link with the six models plugged and cabled; returns the scan's count.
    uint32_t scanSix()
    {
        for (uint32_t productCode : kSixModels) plug(productCode);
        cable();
        return scan();
    }

    // count starts at 0xDEAD, so a master.open that leaves it unset shows up as a wrong count.
    // EXPECT rather than ASSERT lets the helper still return a value.
    uint32_t scan()
    {
        auto owned = std::make_unique<LinkPort>(chain);
        link = owned.get();
        uint32_t count = 0xDEAD;
        EXPECT_EQ(master.open(std::move(owned), count), kKdxOk);
        return count;
    }

    // Same pattern for the master state: a failing call is reported, and the test still gets a
    // struct to compare.
    WireMasterState state()
    {
        WireMasterState read;
        EXPECT_EQ(master.state(read), kKdxOk);
        return read;
    }

    EcatMaster master{clock};
    LinkPort* link = nullptr;
};

// Changes the reply of every FPRD of the given register, as a slave's answer would read.
void onRegisterReply(LinkPort& link, uint16_t ado, std::function<void(Datagram&)> change)
{
    // Replaces any earlier touchReply hook. Only the first datagram of a frame is examined, and
    // frames that do not decode pass unchanged. The changed data is copied back at 14 + 2 + 10,
    // past the Ethernet header, the EtherCAT header and the datagram header. The data keeps its
    // length, so the copy stays inside the frame, and the working counter after it stays as the
    // slave wrote it.
    link.touchReply = [ado, change](std::vector<uint8_t>& frame) {
        auto datagrams = decodeFrame(frame);
        if (!datagrams || (*datagrams)[0].ado != ado || (*datagrams)[0].command != ecat::Command::FPRD) return;
        change((*datagrams)[0]);
        const auto data = (*datagrams)[0].data;
        std::copy(data.begin(), data.end(), frame.begin() + 14 + 2 + 10);
    };
}

TEST_F(MasterOverLink, ScanFindsEveryModuleWithItsIdentityNameAndStationInPreOp)
{
    // Positions and station addresses line up: position n gets 0x1001 + n, both on the master's
    // side and in the module's own controller.
    ASSERT_EQ(scanSix(), 6u);
    const char* names[] = {"QX-3110", "QX-3140", "QX-3145", "QX-3300", "QX-3257", "QX-3148"};
    const uint32_t revisions[] = {0x10000, 0x10000, 0, 0x10000, 0x20000, 0};
    for (uint32_t position = 0; position < 6; ++position) {
        const WireSlave* slave = nullptr;
        ASSERT_EQ(master.slaveAt(position, slave), kKdxOk);
        EXPECT_EQ(slave->station, 0x1001 + position);
        EXPECT_EQ(chain.at(position).stationAddress(), 0x1001 + position);
        EXPECT_EQ(slave->sii.name, names[position]);
        EXPECT_EQ(slave->sii.vendorId, 0x544D4Cu);
        EXPECT_EQ(slave->sii.productCode, kSixModels[position]);
        EXPECT_EQ(slave->sii.revision, revisions[position]);
        EXPECT_EQ(slave->sii.mailboxOutStart, 0x1000);
        EXPECT_EQ(slave->sii.mailboxInSize, 128);
        EXPECT_EQ(modules[position]->alState(), ecat::al::kStatePreOp) << names[position];
    }
    const WireSlave* beyond = nullptr;
    // Position 6 is one past the six modules found.
    EXPECT_EQ(master.slaveAt(6, beyond), kKdxInvalidSlave);
    const WireMasterState read = state();
    EXPECT_EQ(read.linkUp, 1u);
    EXPECT_EQ(read.respondingSlaves, 6u);
    EXPECT_EQ(read.alState, ecat::al::kStatePreOp);
    // The working counter is 6, one count for each module that answered.
    EXPECT_EQ(read.workingCounter, 6u);
    EXPECT_EQ(master.exchangeCounts().repeats, 0u);
}

TEST_F(MasterOverLink, ASegmentThatDoesNotAnswerOpensWithoutSlaves)
{
    // Nothing is cabled, so every exchange goes unanswered. The scan reports 0, and sent shows
    // that each of the two exchanges was tried kAttempts times before it counted as lost.
    EXPECT_EQ(scan(), 0u) << "no module cabled";
    const WireMasterState read = state();
    EXPECT_EQ(read.linkUp, 0u);
    EXPECT_EQ(read.respondingSlaves, 0u);
    EXPECT_EQ(master.exchangeCounts().lost, 2u) << "the count and the state read, each after its repeats";
    EXPECT_EQ(link->sent, 2 * FrameExchange::kAttempts);
}

TEST_F(MasterOverLink, WrittenAliasIsInTheSiiWithItsChecksumAndSurvivesAPowerCycle)
{
    // The third argument is the alias the module holds from the factory, as the first readAlias
    // shows.
    plug(0x311053, "", 5);
    plug(0x325754);
    cable();
    ASSERT_EQ(scan(), 2u);
    uint16_t alias = 0;
    ASSERT_EQ(master.readAlias(0, alias), kKdxOk);
    EXPECT_EQ(alias, 5) << "the factory alias";
    ASSERT_EQ(master.writeAlias(1, 4464), kKdxOk);
    ASSERT_EQ(master.readAlias(1, alias), kKdxOk);
    EXPECT_EQ(alias, 4464);
    // The checksum is checked on the module's EEPROM image itself, not through the master.
    EXPECT_TRUE(siiChecksumValid(chain.at(1).eeprom().image())) << "the master wrote the checksum";

    // After the power cycle the master opens again on a new LinkPort. The alias now comes from the
    // SII read during that scan, so the written value has to have been kept by the module.
    powerCycle();
    ASSERT_EQ(scan(), 2u);
    const WireSlave* slave = nullptr;
    ASSERT_EQ(master.slaveAt(1, slave), kKdxOk);
    EXPECT_EQ(slave->sii.alias, 4464);
    ASSERT_EQ(master.readAlias(0, alias), kKdxOk);
    EXPECT_EQ(alias, 5);
}

TEST_F(MasterOverLink, AliasThatTheModuleCannotKeepFails)
{
    plug(0x311053);
    cable();
    ASSERT_EQ(scan(), 1u);
    // A plain file named simstate in the working directory sits where a folder is expected, so the
    // module cannot keep the alias. The master has to report that on stderr and fail with
    // kKdxWorkingCounterError, and the read afterwards gives 0 rather than 77.
    std::ofstream("simstate") << "a file where the folder should be";
    testing::internal::CaptureStderr();
    EXPECT_EQ(master.writeAlias(0, 77), kKdxWorkingCounterError);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("alias is not stored"), std::string::npos);
    uint16_t alias = 0xDEAD;
    ASSERT_EQ(master.readAlias(0, alias), kKdxOk);
    EXPECT_EQ(alias, 0);
}

TEST_F(MasterOverLink, StatesGoUpAndDownAndRefusalsAreReportedWithTheirCodes)
{
    plug(0x311053);
    plug(0xCE4, "no-op");
    plug(0x325754, "stuck-in-op");
    cable();
    ASSERT_EQ(scan(), 3u);
    // Process data is set up from the layouts in the run folder's tempupload before any state
    // above PRE-OP is requested.
    std::map<uint32_t, PlannedLayout> layouts;
    std::string error;
    ASSERT_TRUE(readTempupload(ECAT_RUN_DIR "/tempupload", layouts, error)) << error;
    std::vector<MailboxState> mailboxes;
    std::vector<CyclicSlave> slaves;
    ASSERT_EQ(setUpProcessData(master, mailboxes, layouts, slaves), kKdxOk);
    // The second argument is requestState's wait limit. The clock check below shows that a refusal
    // returns before that limit is reached.
    EXPECT_TRUE(master.requestState(ecat::al::kStateSafeOp, 1000));
    testing::internal::CaptureStderr();
    const int64_t before = clock.nowMs();
    EXPECT_FALSE(master.requestState(ecat::al::kStateOp, 1000));
    EXPECT_LT(clock.nowMs() - before, 1000) << "a refusal ends the wait";
    const std::string refusal = testing::internal::GetCapturedStderr();
    // Position 1 is the second module plugged. The message has to name the requested state, the
    // state the module stays in and its AL status code.
    EXPECT_NE(refusal.find("slave 1 refused OP and stays in SAFE-OP: AL status code 0x0011"), std::string::npos)
        << refusal;
    // The master state reports the lowest state on the segment, here SAFE-OP, even though the
    // module at position 2 went on to OP.
    EXPECT_EQ(state().alState, ecat::al::kStateSafeOp) << "the lowest state";
    EXPECT_EQ(modules[2]->alState(), ecat::al::kStateOp);

    testing::internal::CaptureStderr();
    // On the way down, the modules at positions 0 and 1 follow. Position 2 stays in OP and keeps
    // its station address.
    EXPECT_FALSE(master.requestState(ecat::al::kStatePreOp, 1000));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("slave 2 refused PRE-OP and stays in OP"), std::string::npos);
    EXPECT_EQ(modules[0]->alState(), ecat::al::kStatePreOp);
    EXPECT_EQ(modules[1]->alState(), ecat::al::kStatePreOp);
    EXPECT_EQ(chain.at(2).stationAddress(), 0x1003);
    std::vector<SlaveAlState> states;
    // A fresh FrameExchange on the same link reads the three AL states directly, so this check
    // does not rest on the master's own view.
    FrameExchange exchange(*link, clock);
    ASSERT_TRUE(readAlStates(exchange, {0x1001, 0x1002, 0x1003}, states));
    for (const SlaveAlState& slave : states) EXPECT_FALSE(slave.error) << "the master acknowledged the refusals";
}

TEST_F(MasterOverLink, UnpluggedAndNewModulesChangeTheMasterState)
{
    ASSERT_EQ(scanSix(), 6u);
    // The chain now runs through five modules, with the third one left out.
    chain.follow({modules[0].get(), modules[1].get(), modules[3].get(), modules[4].get(), modules[5].get()});
    EXPECT_EQ(state().respondingSlaves, 5u);
    // cable() links every plugged module again, including the one left out, so seven answer. The
    // newest module is still in INIT and pulls the lowest state down.
    plug(0xCE4);
    cable();
    const WireMasterState read = state();
    EXPECT_EQ(read.respondingSlaves, 7u);
    EXPECT_EQ(read.alState, ecat::al::kStateInit) << "the new module has just powered up";

    // With the cable out, the state is all zeros and no frame is counted as sent. This differs
    // from the unanswered segment above, where each exchange was tried kAttempts times.
    link->cableIn = false;
    const int sent = link->sent;
    const WireMasterState pulled = state();
    EXPECT_EQ(pulled.linkUp, 0u);
    EXPECT_EQ(pulled.respondingSlaves, 0u);
    EXPECT_EQ(pulled.alState, 0u);
    EXPECT_EQ(link->sent, sent) << "no frame goes out without a link";
}

TEST_F(MasterOverLink, LostFramesAreSentAgainAndStrayRepliesPassBy)
{
    for (uint32_t productCode : kSixModels) plug(productCode);
    cable();
    auto owned = std::make_unique<LinkPort>(chain);
    link = owned.get();
    // Two requests and one reply are dropped. The 20th reply gets a flipped index byte at 14 + 2 +
    // 1, behind the Ethernet header, the EtherCAT header and the command byte.
    link->loseRequest = [](int n) { return n == 2 || n == 9; };
    link->loseReply = [](int n) { return n == 5; };
    int replies = 0;
    link->touchReply = [&](std::vector<uint8_t>& frame) {
        if (++replies == 20) frame[14 + 2 + 1] ^= 0x55; // another index: a late reply to an older frame
    };
    uint32_t count = 0;
    ASSERT_EQ(master.open(std::move(owned), count), kKdxOk);
    EXPECT_EQ(count, 6u);
    // Four repeats: three for the dropped frames and one for the reply whose index matched no
    // outstanding frame. No exchange ran out of attempts.
    EXPECT_EQ(master.exchangeCounts().repeats, 4u);
    EXPECT_EQ(master.exchangeCounts().lost, 0u);
    const WireSlave* slave = nullptr;
    ASSERT_EQ(master.slaveAt(5, slave), kKdxOk);
    EXPECT_EQ(slave->sii.name, "QX-3148");

    // Once every request is lost, a register access through the SII ends with
    // kKdxWorkingCounterError.
    link->loseRequest = [](int) { return true; };
    uint16_t alias = 0;
    EXPECT_EQ(master.readAlias(0, alias), kKdxWorkingCounterError);
}

TEST_F(MasterOverLink, EepromThatStaysBusyForAWhileIsWaitedForWithinItsLimit)
{
    plug(0x311053, "", 12);
    cable();
    ASSERT_EQ(scan(), 1u);
    // busyPolls-- > 0 holds for the first three polls of the SII control register. On those polls
    // the reply has bit 7 of its second byte set, the high bit of the little-endian word. From the
    // fourth poll on the bit is clear.
    int busyPolls = 3;
    onRegisterReply(*link, ecat::reg::kSiiControl, [&](Datagram& reply) {
        if (busyPolls-- > 0) reply.data[1] |= 0x80;
    });
    uint16_t alias = 0;
    ASSERT_EQ(master.readAlias(0, alias), kKdxOk);
    EXPECT_EQ(alias, 12);

    // A busy bit that never clears makes readAlias fail, and only after the test clock has moved
    // on by at least kBusyTimeoutMs.
    onRegisterReply(*link, ecat::reg::kSiiControl, [](Datagram& reply) { reply.data[1] |= 0x80; });
    const int64_t before = clock.nowMs();
    EXPECT_EQ(master.readAlias(0, alias), kKdxWorkingCounterError);
    EXPECT_GE(clock.nowMs() - before, SiiAccess::kBusyTimeoutMs);
}

} // namespace
