// Setting up a module's process data: the PDO configurations a module refuses with their AL
// status codes, the images at the byte places the builder's fixed layouts give, the
// assignment locked from SAFE-OPERATIONAL on, and SDO downloads to process objects acting
// as process data does.
#include "AlStatusCodes.h"
#include "CoeAbort.h"
#include "ProcessDataModule.h"
#include "StSlaveIdentify.h"

namespace {

const std::vector<uint16_t> kStepperRx = {0x1601, 0x1602, 0x1606, 0x1607};
const std::vector<uint16_t> kStepperTx = {0x1A01, 0x1A03, 0x1A04, 0x1A06, 0x1A08};
// The sizes of those PDOs in the builder's fixed stepper layout: 80 + 16 + 128 + 16 bits of
// outputs, 48 + 16 + 64 + 80 + 80 bits of inputs.
constexpr uint16_t kStepperOutputBytes = 30;
constexpr uint16_t kStepperInputBytes = 36;

TEST_F(ProcessData, RefusedConfigurationsGiveTheirAlStatusCode)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> rx, tx;
        uint16_t outputBytes, inputBytes;
        uint16_t code;
    };
    const Case cases[] = {
        {"as powered up: the assignment names PDO 0", {}, {}, 0, 0, kAlStatusInvalidOutputMapping},
        {"a TxPDO among the outputs",
         {0x1601, 0x1A03},
         kStepperTx,
         12,
         kStepperInputBytes,
         kAlStatusInvalidOutputMapping},
        {"an object that is no PDO",
         kStepperRx,
         {0x1A01, 0x1A02},
         kStepperOutputBytes,
         6,
         kAlStatusInvalidInputMapping},
        {"excluded alternatives mapping an output twice",
         {0x1600, 0x1601},
         kStepperTx,
         16,
         kStepperInputBytes,
         kAlStatusInvalidOutputMapping},
        {"SM2 a byte short", kStepperRx, kStepperTx, kStepperOutputBytes - 1, kStepperInputBytes,
         kAlStatusInvalidOutputConfiguration},
        {"SM3 a byte long", kStepperRx, kStepperTx, kStepperOutputBytes, kStepperInputBytes + 1,
         kAlStatusInvalidInputConfiguration},
        {"the builder's layout", kStepperRx, kStepperTx, kStepperOutputBytes, kStepperInputBytes, kAlStatusNoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessDataModule module(kProductQX3110);
        if (!c.rx.empty()) {
            ASSERT_TRUE(module.assign(c.rx, c.tx));
        }
        std::string reason;
        EXPECT_EQ(module.slave().prepareProcessData(c.outputBytes, c.inputBytes, &reason), c.code) << reason;
        EXPECT_EQ(reason.empty(), c.code == kAlStatusNoError) << reason;
        EXPECT_EQ(module.slave().processImage().prepared(), c.code == kAlStatusNoError);
    }
    ProcessDataModule counted(kProductQX3110);
    ASSERT_TRUE(counted.assign(kStepperRx, kStepperTx));
    ASSERT_EQ(counted.sdoWrite(0x1C12, 0, 1, 5), kKdxOk);
    EXPECT_EQ(counted.slave().prepareProcessData(kStepperOutputBytes, kStepperInputBytes),
              kAlStatusInvalidOutputMapping)
        << "a count beyond the PDOs written";
}

TEST_F(ProcessData, AssignmentIsLockedFromSafeOperationalAndImagesEndBelowIt)
{
    ProcessDataModule module(kProductQX3110);
    module.start(kStepperRx, kStepperTx);
    uint8_t bytes[2] = {0x01, 0x16};
    uint32_t abortCode = 0;
    EXPECT_EQ(module.slave().writeObject(0x1C12, 1, 2, bytes, abortCode), kKdxSdoAccessFailed);
    EXPECT_EQ(abortCode, kAbortDeviceState);
    std::vector<uint8_t> outputs(kStepperOutputBytes + 1, 0);
    EXPECT_FALSE(module.slave().applyOutputs(outputs.data(), outputs.size(), 10)) << "a length not the image's";

    module.slave().requestState(kAlStatePreOp, 10);
    EXPECT_FALSE(module.slave().processImage().prepared());
    EXPECT_FALSE(module.slave().applyOutputs(outputs.data(), kStepperOutputBytes, 11));
    EXPECT_EQ(module.slave().writeObject(0x1C12, 1, 2, bytes, abortCode), kKdxOk);
}

// The drive's images lie as the builder's mode-3 layout says, axis after axis: outputs
// controlword, mode, target position, target velocity (11 bytes); inputs statusword, error
// code, mode display, position, velocity, digital inputs (17 bytes).
TEST_F(ProcessData, Cia402ImagesLieAtTheBuildersPlaces)
{
    ProcessDataModule module(kProductQX3148);
    module.start({0x1600, 0x1610, 0x1620, 0x1630}, {0x1A00, 0x1A10, 0x1A20, 0x1A30});
    ASSERT_EQ(module.outputImage().size(), 44u);
    ASSERT_EQ(module.inputImage().size(), 68u);
    std::vector<uint8_t> outputs(44, 0);
    const size_t axis3 = 2 * 11;
    outputs[axis3 + 2] = 1; // profile position
    for (uint8_t controlword : {0x06, 0x07, 0x0F}) {
        outputs[axis3] = controlword;
        ASSERT_TRUE(module.slave().applyOutputs(outputs.data(), outputs.size(), module.now() + 1));
    }
    std::vector<uint8_t> inputs(68, 0xEE);
    ASSERT_TRUE(module.slave().fillInputs(inputs.data(), inputs.size(), module.now() + 1));
    const size_t at = 2 * 17;
    EXPECT_EQ(inputs[at] | inputs[at + 1] << 8, 0x0637) << "operation enabled, target reached";
    EXPECT_EQ(inputs[at + 4], 1) << "mode display";
    EXPECT_EQ(inputs[0] | inputs[1] << 8, 0x0250) << "axis 1 still switched off";
    EXPECT_EQ(module.slave().axes().at(2).state(), AxisState::StandStill);
}

TEST_F(ProcessData, SdoDownloadsToProcessObjectsActAsProcessDataDoes)
{
    ProcessDataModule module(kProductQX3145);
    module.start({0x1600}, {0x1A00, 0x1A10, 0x1A20, 0x1A30}); // axis 3's outputs are not mapped
    for (uint32_t controlword : {0x06u, 0x07u, 0x0Fu}) ASSERT_EQ(module.sdoWrite(0x7040, 0, 2, controlword), kKdxOk);
    module.run(1);
    EXPECT_EQ(module.get(0x7041, 0) & 0x6F, 0x27u) << "operation enabled";
    for (const auto& [index, size, value] : {std::tuple<uint16_t, uint16_t, uint32_t>{0x7060, 1, 1},
                                             {0x7081, 4, 51200},
                                             {0x7083, 4, 512000},
                                             {0x7084, 4, 512000},
                                             {0x707A, 4, 3000},
                                             {0x7040, 2, 0x1F}})
        ASSERT_EQ(module.sdoWrite(index, 0, size, value), kKdxOk);
    ASSERT_TRUE(module.runUntil(0x7041, 0, 1u << 10, 1u << 10, 1000));
    EXPECT_EQ(module.getSigned(0x7064, 0), 3000);
    EXPECT_EQ(module.sdoRead(0x7064, 0, 4), 3000u) << "the status objects read by SDO too";

    // An axis switched on by other means than its controlword shows so.
    ASSERT_EQ(module.slave().axes().at(3).servoOn(true), kKdxOk);
    EXPECT_EQ(module.sdoRead(0x7841, 0, 2) & 0x6F, 0x27u);
}

} // namespace
