// Start-up failures end the program before any window, with one line naming the cause.
#include "UtilityRun.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void expectOneLineFailure(UtilityRun& run, const std::string& naming)
{
    ASSERT_TRUE(run.runToEnd()) << "the utility did not end: it got past start-up";
    EXPECT_TRUE(WIFEXITED(run.status())) << "ended by " << run.ending();
    EXPECT_NE(run.status(), 0);
    const std::string err = run.err();
    EXPECT_NE(err.find(naming), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

TEST(Startup, MissingUiDescriptionIsNamed)
{
    UtilityRun run;
    run.linkFromRunDir("KordaxMotion.dll");
    expectOneLineFailure(run, "IDD_DAQ_MOTION.glade");
}

TEST(Startup, MalformedUiDescriptionIsNamed)
{
    UtilityRun run;
    run.write("IDD_DAQ_MOTION.glade", "<interface><object>");
    run.linkFromRunDir("KordaxMotion.dll");
    expectOneLineFailure(run, "IDD_DAQ_MOTION.glade");
}

TEST(Startup, UnwritableScaledCopyIsNamed)
{
    UtilityRun run;
    run.linkFromRunDir("IDD_DAQ_MOTION.glade");
    run.linkFromRunDir("KordaxMotion.dll");
    run.makeFolder("IDD_DAQ_MOTION_.glade"); // nothing can replace a folder of that name
    expectOneLineFailure(run, "IDD_DAQ_MOTION_.glade");
}

TEST(Startup, MissingDeviceLibraryIsNamed)
{
    UtilityRun run;
    run.linkFromRunDir("IDD_DAQ_MOTION.glade");
    expectOneLineFailure(run, "KordaxMotion.dll");
}

TEST(Startup, DeviceLibraryCutShortIsNamed)
{
    gchar* bytes = nullptr;
    gsize length = 0;
    const std::string built = std::string(ECAT_RUN_DIR) + "/KordaxMotion.dll";
    ASSERT_TRUE(g_file_get_contents(built.c_str(), &bytes, &length, nullptr)) << built;
    const std::string whole(bytes, length);
    g_free(bytes);
    // Interrupted copies. Loading the first two faults (SIGBUS) on the missing part of the
    // code; the others lose what is past the loaded part.
    for (const size_t cut : {size_t{4096}, size_t{65536}, length / 2, length - 1}) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        UtilityRun run;
        run.linkFromRunDir("IDD_DAQ_MOTION.glade");
        run.write("KordaxMotion.dll", whole.substr(0, cut));
        expectOneLineFailure(run, "KordaxMotion.dll");
        EXPECT_NE(run.err().find("cut short"), std::string::npos) << run.err();
    }
}

TEST(Startup, MissingFunctionIsNamed)
{
    UtilityRun run;
    run.linkFromRunDir("IDD_DAQ_MOTION.glade");
    run.link("KordaxMotion.dll", INCOMPLETE_LIBRARY);
    expectOneLineFailure(run, "KDX_GetAdapterInfo");
}

} // namespace
