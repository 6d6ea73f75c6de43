// Where the network comes from: the built-in default, simnet.xml, the test interface, and
// the file changing under a running session.
#include "SimFixture.h"
#include "StSlaveIdentify.h"

namespace {

const char* const kThreeSlaves = R"(<SimNetwork>
  <Adapter name="Line A">
    <Slave model="QX-3140" alias="7" version="3.01" name="Gantry X"/>
    <Slave productCode="0x325754"/>
    <Slave productCode="3300" fault="no-sdo-response"/>
  </Adapter>
</SimNetwork>)";

const char* const kTwoSlaves = R"(<SimNetwork>
  <Adapter name="Line A">
    <Slave model="QX-3140" alias="7" version="3.01" name="Gantry X"/>
    <Slave productCode="0x325754"/>
  </Adapter>
</SimNetwork>)";

using NetworkSource = SimTest;

// With no simnet.xml in the working folder the built-in network is used. Adapter 0 has no slaves,
// and adapter 1 holds one module for each row of StSlaveIdentify in table order, so row r is slave
// position r.
TEST_F(NetworkSource, BuiltInNetworkHasAnEmptyAdapterAndOneModuleOfEachModel)
{
    uint16_t count = 0;
    char name[kKdxNameBufferSize];
    // The call returns the adapter count through count and the requested adapter's name through
    // name.
    ASSERT_EQ(KDX_GetAdapterInfo(&count, 0, name), kKdxOk);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(name, "Virtual adapter (no link)");
    EXPECT_EQ(adapterName(1), "Virtual EtherCAT segment");

    EXPECT_EQ(init(0), 0u) << "an adapter without slaves opens with nothing found";
    const MasterStateReading empty = masterState();
    EXPECT_EQ(empty.result, kKdxOk);
    EXPECT_EQ(empty.linkUp, 0u);
    EXPECT_EQ(empty.slaves, 0u);

    const StSlaveIdentify models;
    ASSERT_EQ(init(1), static_cast<uint32_t>(models.cnt));
    for (int row = 0; row < models.cnt; ++row) {
        SCOPED_TRACE(models.Name[row]);
        EXPECT_EQ(deviceName(row), models.Name[row]);
        // Sub-indices 1 to 3 of the identity object 0x1018 hold the vendor, the product code and
        // the revision.
        EXPECT_EQ(readSdo(row, 0x1018, 1), models.Vendor[row]);
        EXPECT_EQ(readSdo(row, 0x1018, 2), models.ProductCode[row]);
        EXPECT_EQ(readSdo(row, 0x1018, 3), models.RevisionNO[row]);
        EXPECT_EQ(alias(row), 0);
    }
    const MasterStateReading scanned = masterState();
    EXPECT_EQ(scanned.linkUp, 1u);
    // The six slaves are the rows checked above, all left in PRE-OPERATIONAL by the scan in init.
    EXPECT_EQ(scanned.slaves, 6u);
    EXPECT_EQ(scanned.alState, kAlStatePreOp);
}

// A simnet.xml in the working folder takes the place of both built-in adapters. With only one
// adapter, index 1 is refused, but the count still comes back as 1.
TEST_F(NetworkSource, SimnetFileReplacesTheBuiltInNetwork)
{
    writeSimnet(kThreeSlaves);
    EXPECT_EQ(adapterName(0), "Line A");
    uint16_t count = 0;
    char name[kKdxNameBufferSize];
    EXPECT_EQ(KDX_GetAdapterInfo(&count, 1, name), kKdxInvalidAdapter);
    EXPECT_EQ(count, 1);

    ASSERT_EQ(init(0), 3u);
    EXPECT_EQ(deviceName(0), "Gantry X");
    EXPECT_EQ(alias(0), 7);
    // Object 0x100A holds the version text; its first four characters, read as a little-endian
    // word, give the expected number named by the message.
    EXPECT_EQ(readSdo(0, 0x100A, 0), 0x31302E33u) << "3.01";
    EXPECT_EQ(readSdo(1, 0x1018, 2), kProductQX3257);
    EXPECT_EQ(deviceName(1), "QX-3257") << "the device name defaults to the model name";
    // Slave 2 carries the no-sdo-response fault, so the read is expected to fail with
    // kKdxSdoNoResponse and leave the value as it was before the call.
    EXPECT_EQ(readSdo(2, 0x1018, 2, 4, kKdxSdoNoResponse), 0xDEADBEEFu) << "nothing written on a failure";
}

// Later calls, here masterState, read the file again while the adapter stays open and the cyclic
// task started below keeps running.
TEST_F(NetworkSource, RemovingASlaveFromTheFileIsAnUnpluggedCable)
{
    writeSimnet(kThreeSlaves);
    ASSERT_EQ(init(0), 3u);
    ASSERT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxOk);

    writeSimnet(kTwoSlaves);
    MasterStateReading state = masterState();
    EXPECT_EQ(state.result, kKdxOk) << "the adapter stays open";
    EXPECT_EQ(state.slaves, 2u);
    EXPECT_EQ(state.alState, kAlStateOp) << "the slaves that stay plugged keep running";
    EXPECT_EQ(deviceName(0), "Gantry X");
    char name[kKdxNameBufferSize];
    // Position 2 no longer exists once the third slave is gone from the file.
    EXPECT_EQ(KDX_GetDeviceName(2, name), kKdxInvalidSlave);

    writeSimnet(kThreeSlaves);
    state = masterState();
    EXPECT_EQ(state.slaves, 3u);
    EXPECT_EQ(state.alState, kAlStateInit) << "a module plugged in starts in INIT until the next scan";
    EXPECT_EQ(init(0), 3u);
    EXPECT_EQ(masterState().alState, kAlStatePreOp);

    // Without the file the network falls back to the built-in one; adapter 0 stays open but has
    // nothing on it.
    removeSimnet();
    EXPECT_EQ(masterState().slaves, 0u) << "adapter 0 of the built-in network has no slaves";
    EXPECT_EQ(adapterName(1), "Virtual EtherCAT segment");
}

// A file that cannot be built is ignored: the last good network stays in use and the problem is
// written to stderr.
TEST_F(NetworkSource, UnreadableFileKeepsTheNetworkAndIsReportedOnce)
{
    writeSimnet(kThreeSlaves);
    ASSERT_EQ(init(0), 3u);
    StderrCapture stderrText;
    writeSimnet("<SimNetwork><Adapter><Slave model=\"QX-9999\"/></Adapter></SimNetwork>");
    EXPECT_EQ(masterState().slaves, 3u);
    // The second call sees the same bad file, which must not be reported a second time.
    EXPECT_EQ(masterState().slaves, 3u);
    const std::string reported = stderrText.take();
    EXPECT_NE(reported.find("QX-9999"), std::string::npos) << reported;
    // find and rfind agree only when the file name appears once or not at all, and the QX-9999
    // check above rules out not at all.
    EXPECT_EQ(reported.find("simnet.xml"), reported.rfind("simnet.xml")) << "reported once:\n" << reported;

    writeSimnet(kTwoSlaves);
    EXPECT_EQ(masterState().slaves, 2u) << "a repaired file is taken";
}

// KDXSIM_LoadNetwork takes a description from memory and applies it as a changed file would, so
// adapter 1 stays open with its new slave list.
TEST_F(NetworkSource, LoadedNetworkActsLikeAChangedFile)
{
    ASSERT_EQ(init(1), 6u);
    ASSERT_EQ(KDXSIM_LoadNetwork(R"(<SimNetwork><Adapter name="a"/>
        <Adapter name="b"><Slave model="QX-3110"/></Adapter></SimNetwork>)"), 0)
        << KDXSIM_LastError();
    EXPECT_STREQ(KDXSIM_LastError(), "");
    EXPECT_EQ(masterState().slaves, 1u) << "adapter 1 stays open with the new slaves";
    EXPECT_EQ(masterState().slaves, 1u) << "the unchanged working directory does not undo the load";
    EXPECT_EQ(deviceName(0), "QX-3110");

    KDXSIM_Reset();
    // The reset closes the adapter, so masterState reports it not open until init(1) scans the
    // built-in network again.
    EXPECT_EQ(masterState().result, kKdxAdapterNotOpen);
    EXPECT_EQ(init(1), 6u) << "a reset goes back to the working directory's network";
}

// Each refused description returns -1 and leaves a message in KDXSIM_LastError; only the reason
// substring is checked, not the whole message.
TEST_F(NetworkSource, DescriptionsThatAreRefusedSayWhatAndWhere)
{
    struct Case {
        const char* xml;
        const char* reason;
    };
    // 4294967296 is 2^32, one past the largest 32-bit value, and alias 65536 is one past the
    // largest 16-bit value. A single unknown name in a comma-separated fault list refuses the
    // whole slave.
    const Case cases[] = {
        // Not a network description at all
        {"<SimNetwork><Adapter>", "offset"},
        {"<Network/>", "\"Network\", not \"SimNetwork\""},
        // Slaves that cannot be built
        {"<SimNetwork><Adapter/><Adapter><Slave/></Adapter></SimNetwork>",
         "Adapter 1, Slave 0: neither model nor productCode"},
        {"<SimNetwork><Adapter><Slave model=\"QX3110\"/></Adapter></SimNetwork>", "unknown model \"QX3110\""},
        {"<SimNetwork><Adapter><Slave productCode=\"0x\"/></Adapter></SimNetwork>", "productCode \"0x\""},
        {"<SimNetwork><Adapter><Slave productCode=\"4294967296\"/></Adapter></SimNetwork>", "not a 32-bit number"},
        {"<SimNetwork><Adapter><Slave model=\"QX-3110\" productCode=\"3300\"/></Adapter></SimNetwork>",
         "not that of model QX-3110"},
        {"<SimNetwork><Adapter><Slave model=\"QX-3110\"/><Slave model=\"QX-3110\" alias=\"65536\"/></Adapter>"
         "</SimNetwork>",
         "Adapter 0, Slave 1: alias \"65536\""},
        {"<SimNetwork><Adapter><Slave model=\"QX-3110\" fault=\"no-op, no-power\"/></Adapter></SimNetwork>",
         "unknown fault \"no-power\""},
        {"<SimNetwork><Adapter><Slave model=\"QX-3110\" alais=\"3\"/></Adapter></SimNetwork>",
         "unknown attribute \"alais\""},
    };
    ASSERT_EQ(init(1), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(KDXSIM_LoadNetwork(c.xml), -1);
        const std::string error = KDXSIM_LastError();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A null pointer is refused the same way.
    EXPECT_EQ(KDXSIM_LoadNetwork(nullptr), -1);
    EXPECT_EQ(masterState().slaves, 6u) << "a refused description changes nothing";
}

// Numbers take a 0x or 0X prefix or plain decimal, and spaces around numbers and fault names are
// ignored. Alias 0x10 reads as 16, and 65535, the top of 16 bits, is accepted.
TEST_F(NetworkSource, ProductCodesAndAliasesReadInDecimalOrHex)
{
    ASSERT_EQ(KDXSIM_LoadNetwork(R"(<SimNetwork><Adapter>
        <Slave productCode=" 826802244 " alias="0x10"/>
        <Slave productCode="0X311053" alias="65535" fault=" no-op ,no-sdo-response"/>
        </Adapter></SimNetwork>)"),
              0)
        << KDXSIM_LastError();
    ASSERT_EQ(init(0), 2u);
    EXPECT_EQ(readSdo(0, 0x1018, 2), kProductQX3148);
    EXPECT_EQ(alias(0), 16);
    // Product code 0X311053 resolves to the QX-3110 model, whose name becomes the device name.
    EXPECT_EQ(deviceName(1), "QX-3110");
    EXPECT_EQ(alias(1), 65535);
}

} // namespace
