// The modules' EEPROM: the store objects answering as the utility's store sequences expect,
// the parameters a store keeps over a power cycle (KDXSIM_Reset in the same working
// directory), and the faults that make a store or the way to it fail.
#include "EepromImage.h"
#include "SimFixture.h"
#include "StoreSequence.h"

#include <glib.h>

#include <fstream>

namespace {

// Positions in the built-in network.
constexpr uint32_t kQX3110 = 0;
constexpr uint32_t kQX3145 = 2;
constexpr uint32_t kQX3257 = 4;

// A parameter store stays busy for this much network time; the busy test reads 1 at 950 ms and 0
// at 1000 ms.
constexpr int64_t kStoreMs = 1000;

int16_t write(uint32_t slave, uint16_t index, uint8_t subindex, uint16_t size, uint32_t value)
{
    uint32_t abortCode = 0;
    return KDX_SetSdoObject(slave, index, subindex, size, value, &abortCode);
}

// A store object group: how a store is started on it, and where its status reads.
struct StoreGroup {
    const char* name;
    uint32_t slave;
    uint16_t statusIndex;
    uint16_t statusSize;
    // Starts the store on the given slave; a failing write ends the test through ASSERT.
    void (*trigger)(uint32_t slave);
    // a parameter, and a writable entry that is none
    uint16_t parameter;
    uint16_t parameterSize;
    // other, otherSubindex and otherSize address a writable entry that is no parameter, so a store
    // must leave it out.
    uint16_t other;
    uint8_t otherSubindex;
    uint16_t otherSize;
};

// The code word goes to 0xF008:01, and the trigger at subindex 4 is written 0 and then 1. A write
// of 1 over 1 starts nothing, as StoreThatCannotRunReportsWhy shows.
void triggerF008(uint32_t slave)
{
    ASSERT_EQ(write(slave, 0xF008, 1, 4, kStoreCodeWord), kKdxOk);
    ASSERT_EQ(write(slave, 0xF008, 4, 1, 0), kKdxOk);
    ASSERT_EQ(write(slave, 0xF008, 4, 1, 1), kKdxOk);
}

// The drive's store group takes 0 at 0x5000:02, then a change from 0 to 1 at 0x5000:01; no code
// word is written for it.
void trigger5000(uint32_t slave)
{
    ASSERT_EQ(write(slave, 0x5000, 2, 4, 0), kKdxOk);
    ASSERT_EQ(write(slave, 0x5000, 1, 4, 0), kKdxOk);
    ASSERT_EQ(write(slave, 0x5000, 1, 4, 1), kKdxOk);
}

// Each group pairs a slave with its trigger, its status object and size, a parameter read and
// written at subindex 0, and a writable entry outside the parameters.
const StoreGroup kGroups[] = {
    {"QX-3110 through 0xF008", kQX3110, 0xF008, 1, triggerF008, 0x8051, 2, 0x7020, 1, 1},
    // the second axis's profile acceleration and controlword
    {"QX-3145 through 0x5000", kQX3145, 0x5001, 4, trigger5000, 0x6883, 4, 0x6840, 0, 2},
};

class Eeprom : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        KDXSIM_UseVirtualTime(1);
        ASSERT_EQ(init(1), 6u);
    }

    static uint32_t status(const StoreGroup& group)
    {
        // 0xF008 reports at subindex 5; the drive group's status object answers at subindex 1.
        return readSdo(group.slave, group.statusIndex, group.statusIndex == 0xF008 ? 5 : 1, group.statusSize);
    }

    // Triggers the store and waits it out.
    static uint32_t store(const StoreGroup& group)
    {
        group.trigger(group.slave);
        KDXSIM_AdvanceTime(kStoreMs);
        return status(group);
    }

    static void restart()
    {
        KDXSIM_Reset();
        KDXSIM_UseVirtualTime(1);
        init(1);
    }
};

TEST_F(Eeprom, StoredParametersComeBackAfterAPowerCycleUnstoredChangesDoNot)
{
    for (const StoreGroup& group : kGroups) {
        SCOPED_TRACE(group.name);
        const uint16_t size = group.parameterSize;
        // The factory value is read before the write. After the store, the check that it differs
        // from 250 shows that 250 came from the EEPROM.
        const uint32_t factory = readSdo(group.slave, group.parameter, 0, size);
        ASSERT_EQ(write(group.slave, group.parameter, 0, size, 250), kKdxOk);
        ASSERT_EQ(write(group.slave, group.other, group.otherSubindex, group.otherSize, 1), kKdxOk);
        EXPECT_EQ(store(group), 0u);

        restart();
        EXPECT_EQ(readSdo(group.slave, group.parameter, 0, size), 250u);
        EXPECT_EQ(readSdo(group.slave, group.other, group.otherSubindex, group.otherSize), 0u)
            << "not a parameter: not stored";
        EXPECT_NE(factory, 250u);

        // 300 is written but not stored, so the restart brings back the stored 250.
        ASSERT_EQ(write(group.slave, group.parameter, 0, size, 300), kKdxOk);
        restart();
        EXPECT_EQ(readSdo(group.slave, group.parameter, 0, size), 250u) << "a change without a store is lost";
    }
}

TEST_F(Eeprom, StoreIsBusyForASecondOfNetworkTime)
{
    for (const StoreGroup& group : kGroups) {
        SCOPED_TRACE(group.name);
        group.trigger(group.slave);
        KDXSIM_AdvanceTime(kStoreMs - 50);
        EXPECT_EQ(status(group), 1u);
        KDXSIM_AdvanceTime(50);
        EXPECT_EQ(status(group), 0u);
    }
}

TEST_F(Eeprom, StoreThatCannotRunReportsWhy)
{
    const StoreGroup& f008 = kGroups[0];
    const StoreGroup& drive = kGroups[1];

    // A code word one off the right one makes the trigger edge answer 2 at once.
    ASSERT_EQ(write(kQX3110, 0xF008, 1, 4, kStoreCodeWord + 1), kKdxOk);
    ASSERT_EQ(write(kQX3110, 0xF008, 4, 1, 0), kKdxOk);
    ASSERT_EQ(write(kQX3110, 0xF008, 4, 1, 1), kKdxOk);
    EXPECT_EQ(status(f008), 2u) << "wrong code word";

    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 100), kKdxOk);
    // While the operation task runs, both groups refuse with 3; stopping the task lets the drive
    // group store again.
    for (const StoreGroup& group : kGroups) EXPECT_EQ(store(group), 3u) << group.name << " in OPERATIONAL";
    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    EXPECT_EQ(store(drive), 0u);

    ASSERT_EQ(write(kQX3110, 0x8051, 0, 2, 250), kKdxOk);
    // The trigger was left at 1 by the refused store, so this write is no change from 0 to 1. The
    // status keeps 3, and 250 is never stored, leaving the default 100 after the restart.
    ASSERT_EQ(write(kQX3110, 0xF008, 4, 1, 1), kKdxOk);
    KDXSIM_AdvanceTime(kStoreMs);
    EXPECT_EQ(status(f008), 3u) << "1 after 1 is no trigger: the status stays";
    ASSERT_EQ(write(kQX3110, 0xF008, 4, 1, 0), kKdxOk);
    restart();
    EXPECT_EQ(readSdo(kQX3110, 0x8051, 0, 2), 100u) << "nothing was stored";
}

TEST_F(Eeprom, AcknowledgeClearsTheCodeWord)
{
    const StoreGroup& f008 = kGroups[0];
    ASSERT_EQ(store(f008), 0u);
    // Writing 0xF008:03 acknowledges: the code word at subindex 1 is cleared while the status
    // stays 0.
    ASSERT_EQ(write(kQX3110, 0xF008, 3, 1, 0), kKdxOk);
    EXPECT_EQ(readSdo(kQX3110, 0xF008, 1, 4), 0u);
    EXPECT_EQ(status(f008), 0u);
    ASSERT_EQ(write(kQX3110, 0xF008, 4, 1, 0), kKdxOk);
    ASSERT_EQ(write(kQX3110, 0xF008, 4, 1, 1), kKdxOk);
    EXPECT_EQ(status(f008), 2u) << "the next store needs the code word again";
}

TEST_F(Eeprom, ModuleWhoseStoreFailsKeepsNothing)
{
    ASSERT_EQ(KDXSIM_LoadNetwork("<SimNetwork><Adapter/><Adapter><Slave model=\"QX-3110\" fault=\"store-fails\"/>"
                                 "</Adapter></SimNetwork>"),
              0)
        << KDXSIM_LastError();
    // Adapter 1 of this network holds only the faulty module, so it is found at position 0, the
    // position kGroups[0] addresses.
    ASSERT_EQ(init(1), 1u);
    ASSERT_EQ(write(kQX3110, 0x8051, 0, 2, 250), kKdxOk);
    // The store-fails fault ends the store with status 4.
    EXPECT_EQ(store(kGroups[0]), 4u);
    restart(); // the built-in network: a QX-3110 at the same place
    EXPECT_EQ(readSdo(kQX3110, 0x8051, 0, 2), 100u);
}

TEST_F(Eeprom, StoreThatCannotBeKeptIsReported)
{
    {
        // A plain file named simstate takes the place of the state folder, so the store cannot be
        // kept: the status turns 4 and a message goes to stderr.
        std::ofstream blocker("simstate"); // a file where the state folder belongs
    }
    StderrCapture stderrText;
    EXPECT_EQ(store(kGroups[0]), 4u);
    EXPECT_NE(stderrText.take().find("EEPROM store is not kept"), std::string::npos);
}

TEST_F(Eeprom, SlaveStuckInOperationalNeverLeavesIt)
{
    ASSERT_EQ(KDXSIM_LoadNetwork("<SimNetwork><Adapter><Slave model=\"QX-3140\" fault=\"stuck-in-op\"/>"
                                 "</Adapter></SimNetwork>"),
              0)
        << KDXSIM_LastError();
    // The stuck module reaches PRE-OPERATIONAL from INIT at the scan. Once in OPERATIONAL,
    // however, neither stopping the task nor a rescan takes it back.
    ASSERT_EQ(init(0), 1u);
    EXPECT_EQ(masterState().alState, kAlStatePreOp) << "it gets there from INIT";
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 100), kKdxOk);
    ASSERT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    EXPECT_EQ(masterState().alState, kAlStateOp);
    init(0);
    EXPECT_EQ(masterState().alState, kAlStateOp) << "nor does a rescan move it";
}

TEST_F(Eeprom, StateFileEntriesThatDoNotReadKeepTheirDefaults)
{
    g_mkdir_with_parents("simstate", 0755);
    // The state file is named by adapter, position and product code. "FA00" reads little-endian as
    // 250 and is taken. "12345" has an odd number of digits, "0x01" a prefixed subindex, and
    // "010000" three bytes for a 2-byte entry, so these three keep their defaults 51200, 1500 and
    // 750, and a message reports them.
    std::ofstream("simstate/adapter1-position0-00311053.xml")
        << "<SlaveState><Alias>7</Alias><Eeprom>"
           "<Entry index=\"8051\" subindex=\"00\">FA00</Entry>"
           "<Entry index=\"8050\" subindex=\"00\">12345</Entry>"
           "<Entry index=\"8010\" subindex=\"0x01\">0100</Entry>"
           "<Entry index=\"8010\" subindex=\"02\">010000</Entry>"
           "</Eeprom></SlaveState>";
    StderrCapture stderrText;
    restart();
    EXPECT_NE(stderrText.take().find("EEPROM entries that do not read"), std::string::npos);
    // The alias in the same file is still taken, although some entries failed.
    EXPECT_EQ(alias(kQX3110), 7);
    EXPECT_EQ(readSdo(kQX3110, 0x8051, 0, 2), 250u);
    EXPECT_EQ(readSdo(kQX3110, 0x8050, 0, 4), 51200u) << "odd number of digits";
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 1, 2), 1500u) << "subindex with a prefix";
    EXPECT_EQ(readSdo(kQX3110, 0x8010, 2, 2), 750u) << "bytes of another size";
}

// A number of 16 bits holding 1 and one of 8 bits holding 2.
ObjectDictionary numberAndSmall()
{
    ObjectDictionary dictionary;
    // Cell bytes are little-endian, so {1, 0} holds 1 in the 16-bit entry at 0x2000.
    dictionary.add(0x2000, false, {{0, DictionaryCell{16, EntryAccess::ReadWrite, false, {1, 0}}}});
    dictionary.add(0x2001, false, {{0, DictionaryCell{8, EntryAccess::ReadWrite, false, {2}}}});
    return dictionary;
}

TEST(EepromImageValues, StoresReplaceOnlyTheEntriesTheyCoverAndRestoreWhatStillFits)
{
    ObjectDictionary dictionary = numberAndSmall();
    ASSERT_TRUE(dictionary.setRawBytes(0x2000, 0, {7, 0}));
    EepromImage image;
    // keep copies the listed entries from the dictionary, so 0x2000 is kept with the written 7;
    // 0x2FFF is not in the dictionary and is left out.
    image.keep(dictionary, {{0x2000, 0}, {0x2001, 0}, {0x2FFF, 0}});
    EXPECT_EQ(image.values().size(), 2u) << "an entry the module lacks is left out";

    EepromImage later;
    later.set(0x2001, 0, {9});
    // merge replaces only the entries the later image holds: 0x2001 becomes 9, while 0x2000 keeps
    // 7.
    image.merge(later);
    EXPECT_EQ(image.values().at({0x2000, 0}), (std::vector<uint8_t>{7, 0}));
    EXPECT_EQ(image.values().at({0x2001, 0}), std::vector<uint8_t>{9});

    image.set(0x2001, 0, {9, 9}); // resized by a firmware update, say
    ObjectDictionary fresh = numberAndSmall();
    // restoreInto writes back only the entries whose kept length still fits the cell. 0x2000 gets
    // 7, while the 2-byte value for the 8-bit 0x2001 is skipped, so its default 2 stays.
    image.restoreInto(fresh);
    EXPECT_EQ(fresh.cell(0x2000, 0)->bytes, (std::vector<uint8_t>{7, 0}));
    EXPECT_EQ(fresh.cell(0x2001, 0)->bytes, std::vector<uint8_t>{2});
}

} // namespace
