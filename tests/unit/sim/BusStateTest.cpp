// AL states through scan and device operation task, and what a module keeps over a restart.
#include "SimFixture.h"

#include <filesystem>
#include <fstream>

namespace {

using BusState = SimTest;

TEST_F(BusState, OpTaskMovesTheNetworkBetweenPreOpAndOp)
{
    ASSERT_EQ(init(1), 6u);
    // After the scan, the working counter counts one answer per slave, which gives 6 for the six
    // slaves.
    EXPECT_EQ(masterState().workingCounter, 6u) << "the AL status broadcast, one count per slave";

    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    MasterStateReading state = masterState();
    EXPECT_EQ(state.alState, kAlStateOp);
    EXPECT_EQ(state.workingCounter, 18u) << "cyclic frame: outputs and inputs of six slaves";
    // Starting a task that is already running returns kKdxOk.
    EXPECT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk) << "starting a running task again is harmless";

    ASSERT_EQ(KDX_StopDeviceOpTask(1), kKdxOk);
    state = masterState();
    EXPECT_EQ(state.alState, kAlStatePreOp);
    EXPECT_EQ(state.workingCounter, 6u);

    // The task is left running on purpose, so the rescan on the next line is what returns the
    // network to PRE-OPERATIONAL.
    ASSERT_EQ(KDX_StartDeviceOpTask(1, 20, 20), kKdxOk);
    ASSERT_EQ(init(1), 6u);
    EXPECT_EQ(masterState().alState, kAlStatePreOp) << "a new scan ends the task";
}

TEST_F(BusState, OpTaskCallsAreForTheOpenedAdapterOnly)
{
    ASSERT_EQ(init(1), 6u);
    // Only adapter 1 is open, so start and stop on adapter 0 are refused, and the network stays in
    // PRE-OPERATIONAL.
    EXPECT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxInvalidAdapter);
    EXPECT_EQ(KDX_StopDeviceOpTask(0), kKdxInvalidAdapter);
    EXPECT_EQ(masterState().alState, kAlStatePreOp);

    // Adapter 0 of the built-in network has no slaves, so opening it succeeds with a count of 0.
    ASSERT_EQ(init(0), 0u);
    // With no slaves, starting the task fails, but stopping it still returns kKdxOk.
    EXPECT_EQ(KDX_StartDeviceOpTask(0, 20, 20), kKdxNoSlaveDetected);
    EXPECT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    const MasterStateReading state = masterState();
    EXPECT_EQ(state.linkUp, 0u);
    EXPECT_EQ(state.alState, 0u) << "no slave answers the AL status read";
}

TEST_F(BusState, SlaveRefusingOpFailsTheStartAfterTheTimeout)
{
    ASSERT_EQ(KDXSIM_LoadNetwork(R"(<SimNetwork><Adapter>
        <Slave model="QX-3110"/><Slave model="QX-3300" fault="no-op"/></Adapter></SimNetwork>)"),
              0);
    ASSERT_EQ(init(0), 2u);
    // With virtual time, the 250 ms limit passes without real waiting, and KDXSIM_Now measures it
    // exactly.
    KDXSIM_UseVirtualTime(1);
    const long long before = KDXSIM_Now();
    EXPECT_EQ(KDX_StartDeviceOpTask(0, 20, 250), kKdxNotAllOperational);
    EXPECT_EQ(KDXSIM_Now() - before, 250) << "the master waits out its time limit";
    MasterStateReading state = masterState();
    // The slave with fault "no-op" never reaches OPERATIONAL, so the network is left in
    // SAFE-OPERATIONAL.
    EXPECT_EQ(state.alState, kAlStateSafeOp);
    EXPECT_EQ(state.slaves, 2u);
    EXPECT_EQ(KDX_StopDeviceOpTask(0), kKdxOk);
    EXPECT_EQ(masterState().alState, kAlStatePreOp) << "the way back to PRE-OPERATIONAL works";
}

TEST_F(BusState, WrittenAliasSurvivesARestartAndBelongsToItsPlaceAndModel)
{
    writeSimnet(R"(<SimNetwork><Adapter><Slave model="QX-3110" alias="5"/><Slave model="QX-3257"/>
        </Adapter></SimNetwork>)");
    ASSERT_EQ(init(0), 2u);
    EXPECT_EQ(alias(0), 5) << "the factory alias from simnet.xml";
    ASSERT_EQ(KDX_Write_Alias(1, 4464), kKdxOk);
    EXPECT_EQ(alias(1), 4464);
    // Writing an alias creates the simstate folder, which is where written aliases are kept.
    EXPECT_TRUE(std::filesystem::is_directory("simstate"));

    // KDXSIM_Reset stands in for a power cycle; the fresh scan must read the stored alias back.
    KDXSIM_Reset();
    ASSERT_EQ(init(0), 2u);
    EXPECT_EQ(alias(1), 4464) << "kept like an SII over a power cycle";
    EXPECT_EQ(alias(0), 5);

    // Changing the model at place 1 makes it a different module, so the stored alias does not
    // apply to it.
    writeSimnet(R"(<SimNetwork><Adapter><Slave model="QX-3110" alias="5"/><Slave model="QX-3300"/>
        </Adapter></SimNetwork>)");
    EXPECT_EQ(alias(1), 0) << "another model at that place is another module";
    // A different name with the same model and place still finds the stored alias, so name is not
    // part of the key.
    writeSimnet(R"(<SimNetwork><Adapter><Slave model="QX-3110" alias="5"/><Slave model="QX-3257" name="new"/>
        </Adapter></SimNetwork>)");
    EXPECT_EQ(alias(1), 4464) << "the same model at that place finds its alias again";
}

TEST_F(BusState, AliasThatCannotBeStoredIsReportedAndNotTaken)
{
    ASSERT_EQ(init(1), 6u);
    {
        // A plain file named simstate stops the folder from being created, so the alias cannot be
        // stored.
        std::ofstream blocker("simstate"); // a file where the state folder belongs
    }
    StderrCapture stderrText;
    // The failed store is reported as kKdxWorkingCounterError and as a message on stderr, and the
    // slave keeps alias 0.
    EXPECT_EQ(KDX_Write_Alias(0, 9), kKdxWorkingCounterError);
    EXPECT_NE(stderrText.take().find("alias of slave 0"), std::string::npos);
    EXPECT_EQ(alias(0), 0);
}

} // namespace
