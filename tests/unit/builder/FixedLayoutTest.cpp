/*
 * Checks the fixed PDO tables and how the builder lays PDOs into the tempupload tree. The table
 * tests sum bit lengths per PDO and check the gap rows. The stepper tests build rows 0 and 1 from
 * a device holding only sync managers and read back the fixed PDOs of each axis. The CiA402 tests
 * build rows 2 and 5 with profile 402 and expect the described PDOs to be replaced by one
 * mapping-mode-3 PDO per direction plus four settings, while row 3 with profile 5001 keeps its
 * described PDOs. Every index in the tree reads back as a decimal string.
 */
#include "EsiFixture.h"
#include "FixedPdoTables.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Names = std::vector<std::string>;

// The order gives Outputs index 2 and Inputs index 3, the numbers the queries below select on.
const char* const kStandardSyncManagers = "<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm>";

// Sums bitLen per pdoIndex. The map is ordered by key, so the comparison does not depend on the
// order of rows within a table.
template <size_t Rows>
std::map<int, int> bitsPerGroup(const std::array<StepperPdoRow, Rows>& rows)
{
    std::map<int, int> bits;
    for (const StepperPdoRow& row : rows) bits[row.pdoIndex] += row.entry.bitLen;
    return bits;
}

TEST(FixedPdoTables, StepperGroupsFillTheirWholeSize)
{
    // Each group sums to a multiple of 16 bits; for example, the entries of 0x1A01 add up to 48.
    EXPECT_EQ(bitsPerGroup(Stepper_TxPdo_Entries),
              (std::map<int, int>{{0x1A01, 48}, {0x1A03, 16}, {0x1A04, 64}, {0x1A06, 80}, {0x1A08, 80}}));
    EXPECT_EQ(bitsPerGroup(Stepper_RxPdo_Entries),
              (std::map<int, int>{{0x1601, 80}, {0x1602, 16}, {0x1606, 128}, {0x1607, 16}}));
}

TEST(FixedPdoTables, GapsHaveNoSubIndexAndNoDataType)
{
    std::vector<PdoEntryRow> rows;
    for (const StepperPdoRow& row : Stepper_TxPdo_Entries) rows.push_back(row.entry);
    for (const StepperPdoRow& row : Stepper_RxPdo_Entries) rows.push_back(row.entry);
    rows.insert(rows.end(), Mode3_TxPdo_Entries.begin(), Mode3_TxPdo_Entries.end());
    rows.insert(rows.end(), Mode3_RxPdo_Entries.begin(), Mode3_RxPdo_Entries.end());
    for (const PdoEntryRow& row : rows) {
        // Stops at the first row whose name was never set, before the std::string constructions
        // below could run on it.
        ASSERT_NE(row.name, nullptr) << "a table holds fewer rows than its size";
        // A gap row is one with index 0. It must have an empty data type, sub-index 0 and the name
        // Gap or GAP, and every non-gap row must have a data type.
        const bool gap = row.index == 0;
        EXPECT_EQ(gap, std::string(row.dataType).empty()) << row.name;
        if (gap) {
            EXPECT_EQ(row.subIndex, 0) << row.name;
            EXPECT_TRUE(std::string(row.name) == "Gap" || std::string(row.name) == "GAP");
        }
    }
}

TEST(StepperLayout, OneAxisGetsTheFixedPdosOfAxisX)
{
    const SingleDocumentBuild build(deviceOf(0, kStandardSyncManagers));
    const pugi::xml_node slave = build.tempupload(0);
    // These are the decimal forms of the table keys: 6657 is 0x1A01 through 6664 as 0x1A08, and
    // 5633 is 0x1601 through 5639 as 0x1607.
    EXPECT_EQ(textsAt(slave, "SyncManager[@Sm='3']/TxPDO/Index"), (Names{"6657", "6659", "6660", "6662", "6664"}));
    EXPECT_EQ(textsAt(slave, "SyncManager[@Sm='2']/RxPDO/Index"), (Names{"5633", "5634", "5638", "5639"}));
    // The substring starting at length minus 1 takes the last two characters, so any name not
    // ending in a space followed by X is listed.
    EXPECT_EQ(textsAt(slave, "SyncManager/*[substring(Name, string-length(Name) - 1) != ' X']/Name"), Names{})
        << "every name ends in the axis letter";
    const pugi::xml_node encoder = slave.select_node("SyncManager[@Sm='3']/TxPDO").node();
    // Five non-entry children come first, then the 13 entries of 0x1A01.
    EXPECT_EQ(childNames(encoder).size(), 5u + 13u);
    EXPECT_EQ(textsAt(encoder, "*[position() <= 5]"), (Names{"", "", "3", "6657", "ENC Status X"}));
    // The leading gap has index 0, name Gap, sub-index 0, one bit and no data type.
    EXPECT_EQ(textsAt(encoder, "Entry[1]/*"), (Names{"0", "Gap", "0", "1", ""}));
    // 24576 is 0x6000, read here at sub-index 17 with 32 bits.
    EXPECT_EQ(textsAt(encoder, "Entry[13]/*"), (Names{"24576", "Actual encoder value", "17", "32", "DINT"}));
    // The trailing space is carried over verbatim from the table.
    EXPECT_EQ(textAt(slave, "SyncManager[@Sm='2']/RxPDO[Index='5638']/Entry[7]/Name"), "Start type ");
}

TEST(StepperLayout, FourAxesMoveOnlyThePdoIndexBy16PerAxis)
{
    const SingleDocumentBuild build(deviceOf(1, kStandardSyncManagers));
    const pugi::xml_node slave = build.tempupload(1);
    // Four axes with five transmit PDOs each.
    const Names tx = textsAt(slave, "SyncManager[@Sm='3']/TxPDO/Index");
    ASSERT_EQ(tx.size(), 20u);
    // The sixth index opens axis Y at 6657 + 16 = 6673. The last is 0x1A08 + 3 × 16, that is 6664
    // + 48 = 6712.
    EXPECT_EQ(tx[5], "6673");
    EXPECT_EQ(tx[19], "6712");
    EXPECT_EQ(textAt(slave, "SyncManager[@Sm='3']/TxPDO[Index='6673']/Name"), "ENC Status Y");
    EXPECT_EQ(textAt(slave, "SyncManager[@Sm='3']/TxPDO[Index='6712']/Name"), "Latch Status U");
    const Names rx = textsAt(slave, "SyncManager[@Sm='2']/RxPDO/Index");
    ASSERT_EQ(rx.size(), 16u);
    // Four receive PDOs per axis; the last, 5639 + 48 = 5687, belongs to axis U.
    EXPECT_EQ(rx.back(), "5687");
    EXPECT_EQ(textAt(slave, "SyncManager[@Sm='2']/RxPDO[Index='5687']/Name"), "LATCH CONTROL U");
    // Entries are copied unchanged across axes; only the PDO indices and the axis letters in the
    // names differ.
    EXPECT_EQ(textsAt(slave, "SyncManager[@Sm='3']/TxPDO[Name='ENC Status Y']/Entry/Index"),
              textsAt(slave, "SyncManager[@Sm='3']/TxPDO[Name='ENC Status X']/Entry/Index"));
    EXPECT_EQ(textAt(slave, "SyncManager[@Sm='3']/TxPDO[Name='ENC Status Z']/Entry[3]/Index"), "24576");
}

TEST(StepperLayout, AMissingSyncManagerGetsNothing)
{
    // With only three Sm elements there is no index 3, so the four receive PDOs are written and no
    // transmit PDO at all.
    const SingleDocumentBuild build(deviceOf(0, "<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm>"));
    EXPECT_EQ(textsAt(build.tempupload(0), "SyncManager/RxPDO").size(), 4u);
    EXPECT_TRUE(build.tempupload(0).select_nodes("//TxPDO").empty());
}

// Two transmit PDOs assigned to sync manager 3 and one assigned to none.
const char* const kDrivePdos = R"(
<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm>
<RxPdo Sm="2"><Index>#x1601</Index><Name>Drive outputs</Name></RxPdo><RxPdo><Index>#x1602</Index></RxPdo>
<TxPdo Sm="3"><Index>#x1A01</Index></TxPdo><TxPdo Sm="3"><Index>#x1A02</Index></TxPdo><TxPdo><Index>#x1A03</Index></TxPdo>)";

TEST(CiA402Layout, ReplacesTheDescribedPdosByMappingMode3)
{
    const SingleDocumentBuild build(
        deviceOf(5, "<Profile><ProfileNo>402</ProfileNo></Profile>" + std::string(kDrivePdos)));
    const pugi::xml_node slave = build.tempupload(5);
    const pugi::xml_node inputs = slave.find_child_by_attribute("SyncManager", "Sm", "3");
    EXPECT_EQ(childNames(inputs), (Names{"Index", "Direction", "WatchdogMode", "TxPDO"}));
    // The non-entry children are sync manager 3, index 6656 (0x1A00) and the name. The described
    // 0x1A01 and 0x1A02 are gone.
    EXPECT_EQ(textsAt(inputs, "TxPDO/*[not(self::Entry)]"), (Names{"3", "6656", "Transmit PDO mapping 1"}));
    // In hex these are 0x6041, 0x603F, 0x6061, 0x6064, 0x606C and 0x60FD, in that order.
    EXPECT_EQ(textsAt(inputs, "TxPDO/Entry/Index"), (Names{"24641", "24639", "24673", "24676", "24684", "24829"}));
    EXPECT_EQ(textsAt(inputs, "TxPDO/Entry[3]/*"), (Names{"24673", "Modes of operation display", "0", "8", "SINT"}));
    const pugi::xml_node outputs = slave.find_child_by_attribute("SyncManager", "Sm", "2");
    EXPECT_EQ(childNames(outputs), (Names{"Index", "Direction", "WatchdogMode", "RxPDO"}));
    // Likewise, one receive PDO, 5632 (0x1600), takes the place of 0x1601 and 0x1602.
    EXPECT_EQ(textsAt(outputs, "RxPDO/*[not(self::Entry)]"), (Names{"2", "5632", "Receive PDO mapping 1"}));
    EXPECT_EQ(textsAt(outputs, "RxPDO/Entry/Name"),
              (Names{"Controlword", "Modes of operation", "Target position", "Target velocity"}));

    // The pdo tree still lists all three described transmit PDOs, 0x1A01 to 0x1A03, including the
    // one with no Sm.
    EXPECT_EQ(textsAt(build.pdo(5), "TxPDO/Index"), (Names{"6657", "6658", "6659"})) << "pdo keeps the description";
}

struct SettingsCase {
    const char* label;
    std::string body;
    Names settings; // mapping mode, channel count, PDO increment, entry increment
};

TEST(CiA402Layout, AppendsTheFourMappingSettings)
{
    const std::string profile = "<Profile><ProfileNo>402</ProfileNo>";
    // ChannelCount #x2 gives 2 and SlotIndexIncrement #x400 gives 1024. An increment of 0, or none
    // at all, falls back to 2048, and a missing channel count falls back to 1.
    const SettingsCase cases[] = {
        {"defaults", profile + "</Profile>", {"3", "1", "16", "2048"}},
        {"channel count and slot increment",
         profile + "<ChannelCount>#x2</ChannelCount></Profile><Slots SlotIndexIncrement=\"#x400\"/>",
         {"3", "2", "16", "1024"}},
        {"slot increment 0", profile + "</Profile><Slots SlotIndexIncrement=\"0\"/>", {"3", "1", "16", "2048"}},
        {"slots without increment", profile + "</Profile><Slots/>", {"3", "1", "16", "2048"}},
    };
    for (const SettingsCase& c : cases) {
        const SingleDocumentBuild build(deviceOf(2, c.body));
        const pugi::xml_node slave = build.tempupload(2);
        EXPECT_EQ(textsAt(slave, "*[starts-with(name(), 'CiA402_')]"), c.settings) << c.label;
        // The settings come after every other child of the Slave.
        EXPECT_EQ(childNames(slave).back(), "CiA402_Entry_Inc") << c.label;
    }
}

TEST(CiA402Layout, WithoutAFourthSyncManagerOnlyTheReceivePdoIsWritten)
{
    const SingleDocumentBuild build(
        deviceOf(2, "<Profile><ProfileNo>402</ProfileNo></Profile><Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm>"));
    const pugi::xml_node slave = build.tempupload(2);
    // As in the stepper case, the missing Inputs sync manager drops the transmit PDO, but the
    // receive PDO and the settings are still written.
    EXPECT_TRUE(slave.select_nodes("//TxPDO").empty());
    EXPECT_EQ(textAt(slave, "SyncManager[@Sm='2']/RxPDO/Index"), "5632");
    EXPECT_EQ(textAt(slave, "CiA402_Mapping_Mode"), "3");
}

TEST(CiA402Layout, GenericSlavesKeepTheirDescribedPdos)
{
    const SingleDocumentBuild build(
        deviceOf(3, "<Profile><ProfileNo>5001</ProfileNo></Profile>" + std::string(kDrivePdos)));
    // contains(name(), 'TxPDO') matches any element name holding TxPDO. 0x1A03, which is assigned
    // to no sync manager, is expected under Sm 3 too.
    EXPECT_EQ(textsAt(build.tempupload(3), "SyncManager[@Sm='3']/*[contains(name(), 'TxPDO')]/Index"),
              (Names{"6657", "6658", "6659"}));
    // Profile 5001 gets no CiA402_ settings.
    EXPECT_TRUE(build.tempupload(3).select_nodes("*[starts-with(name(), 'CiA402_')]").empty());
}

} // namespace
