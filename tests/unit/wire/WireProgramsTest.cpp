// What the master library and ecat-virtual-modules do before any frame: the adapters they
// offer, and the clear refusal of an interface that cannot be opened. Needs no privileges.
#include "KdxResult.h"
#include "Platform.h"
#include "WireLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// `count` is set by the call, and a non-ok result is recorded as a failure while the name is still
// returned.
std::string adapterName(uint16_t adapter, uint16_t& count)
{
    char name[kKdxNameBufferSize] = {};
    EXPECT_EQ(KDX_GetAdapterInfo(&count, adapter, name), kKdxOk);
    return name;
}

TEST(WireLibraryAdapters, KdxInterfacesNamesTheAdaptersInItsOrder)
{
    // Blanks around names are trimmed and the empty entry between commas is skipped, giving three
    // adapters in the order written.
    setenv("KDX_INTERFACES", " nosuch1 , lo,,nosuch0 ", 1);
    uint16_t count = 0;
    EXPECT_EQ(adapterName(0, count), "nosuch1");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(adapterName(1, count), "lo");
    EXPECT_EQ(adapterName(2, count), "nosuch0");
    char name[kKdxNameBufferSize];
    // An index equal to the adapter count is refused.
    EXPECT_EQ(KDX_GetAdapterInfo(&count, 3, name), kKdxInvalidAdapter);

    unsetenv("KDX_INTERFACES");
    // Without the variable, the adapters come from the system. The loop stops at the first refused
    // index.
    for (uint16_t adapter = 0; KDX_GetAdapterInfo(&count, adapter, name) == kKdxOk; ++adapter)
        EXPECT_STRNE(name, "lo") << "loopback is no adapter";
}

TEST(WireLibraryAdapters, AnInterfaceThatCannotBeOpenedFailsTheInitSayingSo)
{
    setenv("KDX_INTERFACES", "nosuch0", 1);
    uint32_t count = 0xDEAD;
    testing::internal::CaptureStderr();
    // Stderr is captured so the message naming the interface can be checked.
    EXPECT_EQ(KDX_Init(0, &count), kKdxNicInitFailure);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open the interface nosuch0"), std::string::npos);
    // Only one adapter is listed, so adapter 1 is out of range.
    EXPECT_EQ(KDX_Init(1, &count), kKdxInvalidAdapter);
    uint32_t link, slaves, state, counter;
    // After the failed init, no adapter counts as open.
    EXPECT_EQ(KDX_GetMasterState(&link, &slaves, &state, &counter), kKdxAdapterNotOpen);
    uint16_t alias = 0;
    EXPECT_EQ(KDX_Read_Alias(0, &alias), kKdxAdapterNotOpen);
    // The null pointer is refused before the open state is checked.
    EXPECT_EQ(KDX_Read_Alias(0, nullptr), kKdxInvalidParameter);
    unsetenv("KDX_INTERFACES");
}

TEST(VirtualModulesProgram, RefusesAnInterfaceItCannotOpenAndAMissingOne)
{
    // ECAT_RUN_DIR is a compile-time definition.
    const std::string program = std::string(ECAT_RUN_DIR) + "/ecat-virtual-modules";
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--interface nosuch0", 1, "cannot open the interface nosuch0"},
        {"", 2, "--interface is missing"},
        {"--interface ecs0 --adapter x", 2, "no adapter number"},
    };
    for (const auto& c : cases) {
        const std::string output = testing::TempDir() + "/modules.out";
        // Stdout and stderr both go to one file, and each case overwrites it.
        const int status = std::system((program + " " + c.arguments + " >" + output + " 2>&1").c_str());
        // Converts the raw std::system status into the program's exit code: 1 when the interface
        // cannot be opened, 2 for bad arguments.
        EXPECT_EQ(Platform::commandExitCode(status), c.status) << c.arguments;
        std::string text;
        FILE* file = std::fopen(output.c_str(), "r");
        ASSERT_NE(file, nullptr);
        for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
        std::fclose(file);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

} // namespace
