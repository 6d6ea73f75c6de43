/*
 * Unit tests for the three output trees written for a matched row: tempupload, pdo and sdo. Each
 * test builds one ESI document for one row through SingleDocumentBuild and checks names, texts and
 * attributes by XPath, so the child order of every written node is part of what is tested. The
 * cases cover row identity, slave type and distributed clock settings chosen from profile and op
 * modes, sync manager directions, and where each PDO is listed.
 */
#include "EsiFixture.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Row 4's tempupload starts with position, alias, product code, vendor, revision and serial number
// in decimal. The pdo file carries the identity as attributes, ProductCode first, with only an
// Alias child. The sdo file repeats the identity and the name, with an empty Objects when the
// device has no dictionary.
TEST(NetworkFiles, WriteTheRowsIdentityInTableOrder)
{
    const SingleDocumentBuild build(deviceOf(4, "<Sm>MBoxOut</Sm>"));
    EXPECT_EQ(childNames(build.tempupload(4)),
              (Names{"Position", "Alias", "ProductCode", "VendorID", "RevisionNo", "SerialNo", "SlaveType",
                     "SlaveTypeName", "Dc", "DcSupport", "DcSetup", "DomainNo", "DomainType", "SyncManager"}));
    EXPECT_EQ(textsAt(build.tempupload(4), "*[position() <= 6]"),
              (Names{"4", "0", "3299156", "5524812", "131072", "0"}));
    EXPECT_EQ(textAt(build.tempupload(4), "SlaveTypeName"), "QX-3257");

    const pugi::xml_node pdo = build.pdo(4);
    EXPECT_EQ(textsAt(pdo, "@*"), (Names{"3299156", "5524812", "131072"}));
    EXPECT_EQ(std::string(pdo.first_attribute().name()), "ProductCode");
    EXPECT_EQ(childNames(pdo), Names{"Alias"});

    EXPECT_EQ(childNames(build.sdo(4)), (Names{"Alias", "VendorID", "ProductCode", "RevisionNo", "Name", "Objects"}));
    EXPECT_EQ(textsAt(build.sdo(4), "*"), (Names{"0", "5524812", "3299156", "131072", "QX-3257", ""}));
}

// A row and device body, with the expected SlaveType, the SlaveDc table value and the DcSupport,
// DcSetup and DomainNo texts.
struct SlaveCase {
    const char* label;
    int row;
    std::string body;
    const char* slaveType;
    int slaveDc;
    const char* dcSupport;
    const char* dcSetup;
    const char* domainNo;
};

// A Profile whose ProfileNo is the given text, exactly as written.
std::string profile(const char* number)
{
    return std::string("<Profile><ProfileNo>") + number + "</ProfileNo></Profile>";
}

// Builds a Dc with one OpMode per argument; an empty argument leaves out AssignActivate.
std::string opModes(std::initializer_list<const char*> assignActivates)
{
    std::string dc = "<Dc>";
    for (const char* assign : assignActivates)
        dc += std::string("<OpMode><Name>m</Name><Desc>mode</Desc>") +
              (*assign ? "<AssignActivate>" + std::string(assign) + "</AssignActivate>" : "") + "</OpMode>";
    return dc + "</Dc>";
}

// SlaveType is 1 only when ProfileNo, directly or under ChannelInfo, reads exactly 402; rows 0 and
// 1 get 2 and 3 whatever the profile, and DomainNo is 1 for these three. SlaveDc is 1 for a #x0000
// mode, 2 for #x0300, 3 for both, and 0 without AssignActivate, in which case DcSupport falls back
// to 1. Row 1 with two #x0300 modes gives SlaveDc 4 but DcSupport 3.
TEST(NetworkFiles, SlaveTypeAndDistributedClockSettingsFollowProfileAndOpModes)
{
    const SlaveCase cases[] = {
        {"generic, free run and DC", 3, profile("5001") + opModes({"#x0000", "#x0300"}), "0", 3, "3", "0", "0"},
        {"CiA 402, free run and DC", 5, profile("402") + opModes({"#x0000", "#x0300"}), "1", 3, "3", "1", "1"},
        {"DC only", 3, opModes({"#x0300"}), "0", 2, "2", "1", "0"},
        {"free run only", 3, opModes({"#x0000"}), "0", 1, "1", "0", "0"},
        {"op mode without AssignActivate", 3, opModes({""}), "0", 0, "1", "0", "0"},
        {"no Dc", 3, "", "0", 0, "1", "0", "0"},
        {"profile in ChannelInfo", 2, "<Profile><ChannelInfo><ProfileNo>402</ProfileNo></ChannelInfo></Profile>", "1",
         0, "1", "1", "1"},
        {"profile not exactly 402", 2, profile("0402"), "0", 0, "1", "0", "0"},
        {"one-axis stepper whatever its profile", 0, profile("402"), "2", 0, "1", "0", "1"},
        {"four-axis stepper", 1, profile("5001") + opModes({"#x0300", "#x0300"}), "3", 4, "3", "0", "1"},
    };
    for (const SlaveCase& c : cases) {
        const SingleDocumentBuild build(deviceOf(c.row, c.body));
        const pugi::xml_node slave = build.tempupload(c.row);
        EXPECT_EQ(textAt(slave, "SlaveType"), c.slaveType) << c.label;
        EXPECT_EQ(build.info.models().SlaveDc[c.row], c.slaveDc) << c.label;
        EXPECT_EQ(textAt(slave, "DcSupport"), c.dcSupport) << c.label;
        EXPECT_EQ(textAt(slave, "DcSetup"), c.dcSetup) << c.label;
        EXPECT_EQ(textAt(slave, "DomainNo"), c.domainNo) << c.label;
        // DomainType is 0 in every case.
        EXPECT_EQ(textAt(slave, "DomainType"), "0") << c.label;
    }
}

// AssignActivate keeps its hex digits without the #x mark and leading zeros, so #x0300 becomes 300
// and #x0000 becomes 0. A mode without AssignActivate keeps only its Desc.
TEST(NetworkFiles, OpModesKeepDescriptionAndTheSignificantDigitsOfAssignActivate)
{
    const SingleDocumentBuild build(deviceOf(3, opModes({"#x0300", "#x0000", ""})));
    const pugi::xml_node dc = build.tempupload(3).child("Dc");
    EXPECT_EQ(textsAt(dc, "OpMode/AssignActivate"), (Names{"300", "0"}));
    EXPECT_EQ(textsAt(dc, "OpMode/Desc"), (Names{"mode", "mode", "mode"}));
    EXPECT_EQ(childNames(dc.last_child()), Names{"Desc"});
}

// Two output sync managers, PDOs assigned to each and one assigned to none.
const char* const kProcessData = R"(
<Sm>MBoxOut</Sm><Sm>MBoxIn</Sm><Sm>Outputs</Sm><Sm>Outputs</Sm><Sm>Inputs</Sm><Sm>Spare</Sm>
<RxPdo Sm="2" Mandatory="true" Fixed="1"><Index>#x1600</Index><Name>First outputs</Name><Name LcId="1031">Erste</Name>
  <Entry><Index>#x7000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Control</Name><DataType>UINT</DataType></Entry></RxPdo>
<RxPdo Fixed="TRUE"><Index>#x1601</Index><Name>Unassigned outputs</Name></RxPdo>
<RxPdo Sm="3" Mandatory="True"><Index>#x1602</Index></RxPdo>
<TxPdo Sm="4"><Index>#x1A00</Index><Name>Inputs</Name><Exclude>#x1A01</Exclude><Exclude>6658</Exclude>
  <Entry><Index>#x6000</Index><SubIndex>#x01</SubIndex><BitLen>1</BitLen><Name>Bit</Name><DataType>BOOL</DataType></Entry>
  <Entry><Index>#x0</Index><BitLen>7</BitLen></Entry></TxPdo>)";

// Six Sm entries give six SyncManager nodes numbered 0 to 5, as both attribute and Index.
// Direction is 1 for MBoxOut and Outputs, 2 for MBoxIn and Inputs, and 0 otherwise. Only the first
// Outputs manager, 2 rather than 3, carries the Outputs mark.
TEST(SyncManagers, CarryNumberDirectionAndTheFirstProcessDataMarkOfEachDirection)
{
    const SingleDocumentBuild build(deviceOf(3, kProcessData));
    const pugi::xml_node slave = build.tempupload(3);
    EXPECT_EQ(textsAt(slave, "SyncManager/@Sm"), (Names{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(textsAt(slave, "SyncManager/Index"), (Names{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(textsAt(slave, "SyncManager/Direction"), (Names{"1", "2", "1", "1", "2", "0"}));
    EXPECT_EQ(textsAt(slave, "SyncManager/WatchdogMode"), Names(6, "0"));
    EXPECT_EQ(textsAt(slave, "SyncManager[@Outputs]/@Sm"), Names{"2"});
    EXPECT_EQ(textAt(slave, "SyncManager[@Outputs]/@Outputs"), "1");
    EXPECT_EQ(textsAt(slave, "SyncManager[@Inputs]/@Sm"), Names{"4"});
}

// Assigned PDOs sit under their manager with only the first Name, not the LcId one. The unassigned
// #x1601 is listed as _RxPDO under manager 2, the first Outputs manager.
TEST(SyncManagers, ListAssignedPdosUnderTheirSyncManagerAndUnassignedOnesUnderTheFirst)
{
    const SingleDocumentBuild build(deviceOf(3, kProcessData));
    const pugi::xml_node slave = build.tempupload(3);
    const pugi::xml_node second = slave.find_child_by_attribute("SyncManager", "Sm", "2");
    EXPECT_EQ(childNames(second), (Names{"Index", "Direction", "WatchdogMode", "RxPDO", "_RxPDO"}));
    EXPECT_EQ(childNames(second.child("RxPDO")), (Names{"Mandatory", "Fixed", "Default", "Index", "Name", "Entry"}));
    // Default holds the manager number, 2, and the index is decimal: #x1600 is 5632.
    EXPECT_EQ(textsAt(second, "RxPDO/*[position() > 2 and position() < 6]"), (Names{"2", "5632", "First outputs"}));
    EXPECT_EQ(textsAt(second, "RxPDO/Entry/*"), (Names{"28672", "Control", "1", "16", "UINT"}));
    EXPECT_EQ(childNames(second.child("_RxPDO")), (Names{"Fixed", "Index", "Name"}));

    const pugi::xml_node third = slave.find_child_by_attribute("SyncManager", "Sm", "3");
    // Fixed="TRUE" on #x1601 produced Fixed, but Mandatory="True" here adds no Mandatory.
    EXPECT_EQ(childNames(third), (Names{"Index", "Direction", "WatchdogMode", "RxPDO"})) << "no unassigned PDO here";
    EXPECT_EQ(childNames(third.child("RxPDO")), (Names{"Default", "Index", "Name"}))
        << "True does not make it mandatory";
    // A PDO without a Name gets -----.
    EXPECT_EQ(textsAt(third, "RxPDO/*"), (Names{"3", "5634", "-----"}));

    const pugi::xml_node inputs = slave.find_child_by_attribute("SyncManager", "Sm", "4").child("TxPDO");
    EXPECT_EQ(childNames(inputs), (Names{"Default", "Index", "Name", "Entry", "Entry"}));
    // tempupload keeps the entry's SubIndex as written, #x01, while the entry index becomes
    // decimal 24576.
    EXPECT_EQ(textsAt(inputs, "Entry[1]/*"), (Names{"24576", "Bit", "#x01", "1", "BOOL"}));
    EXPECT_EQ(childNames(inputs.last_child()), (Names{"Index", "Name", "SubIndex", "BitLen", "DataType"}));
    // An entry with only Index and BitLen gets ----- for Name, 0 for SubIndex and an empty
    // DataType.
    EXPECT_EQ(textsAt(inputs, "Entry[2]/*"), (Names{"0", "-----", "0", "7", ""}));
}

// The pdo file lists every PDO in document order, assigned or not, and the unassigned one has no
// Default. Exclude indices are decimal (#x1A01 is 6657, and 6658 stays). SubIndex #x01 is written
// as 1, and entries carry no DataType.
TEST(SyncManagers, PdoFileListsEveryPdoOfTheDescriptionWithItsAssignment)
{
    const SingleDocumentBuild build(deviceOf(3, kProcessData));
    const pugi::xml_node pdo = build.pdo(3);
    EXPECT_EQ(childNames(pdo), (Names{"Alias", "RxPDO", "RxPDO", "RxPDO", "TxPDO"}));
    EXPECT_EQ(textsAt(pdo, "RxPDO/Index"), (Names{"5632", "5633", "5634"}));
    EXPECT_EQ(textsAt(pdo, "RxPDO/Default"), (Names{"2", "3"}));
    EXPECT_EQ(childNames(pdo.child("RxPDO").next_sibling()), (Names{"Fixed", "Index", "Name"}));
    const pugi::xml_node inputs = pdo.child("TxPDO");
    EXPECT_EQ(childNames(inputs), (Names{"Default", "Index", "Name", "Exclude", "Exclude", "Entry", "Entry"}));
    EXPECT_EQ(textsAt(inputs, "Exclude"), (Names{"6657", "6658"}));
    EXPECT_EQ(textsAt(inputs, "Entry[1]/SubIndex"), Names{"1"});
    EXPECT_EQ(childNames(inputs.last_child()), (Names{"Index", "Name", "SubIndex", "BitLen"})) << "no DataType in pdo";
}

// With a single Outputs manager, the TxPdo that points to manager 1 is left out of the pdo file,
// while the RxPdo stays.
TEST(SyncManagers, ADeviceWithoutInputSyncManagerContributesNoTransmitPdos)
{
    const SingleDocumentBuild build(deviceOf(3, "<Sm>Outputs</Sm><RxPdo Sm=\"0\"><Index>#x1600</Index></RxPdo>"
                                                "<TxPdo Sm=\"1\"><Index>#x1A00</Index></TxPdo>"));
    EXPECT_EQ(childNames(build.pdo(3)), (Names{"Alias", "RxPDO"}));
}

// Rows 0 and 1 still get all six SyncManager nodes. They get no _RxPDO and no Inputs PDO under
// manager 4, and their pdo file holds only Alias.
TEST(SyncManagers, StepperRowsListSyncManagersButCopyNoPdo)
{
    for (int row : {0, 1}) {
        const SingleDocumentBuild build(deviceOf(row, kProcessData));
        EXPECT_EQ(textsAt(build.tempupload(row), "SyncManager/@Sm").size(), 6u);
        EXPECT_TRUE(
            build.tempupload(row).select_nodes("SyncManager/_RxPDO | SyncManager[@Sm='4']/*[Name='Inputs']").empty());
        EXPECT_EQ(childNames(build.pdo(row)), Names{"Alias"});
    }
}

} // namespace
