// Killing the builder at any moment leaves each output file either as it was before the run
// or as the run writes it, never cut short: the files are staged and renamed into place.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kOutputs[] = {"tempupload", "sdo", "pdo"};
const char* const kDescription = "ESI/QX-3300.xml";

// Runs build-netinfo in the folder; with a kill delay, kills it that many microseconds in.
void runBuilder(const fs::path& folder, int killAfterUs = -1)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(3);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        execl(ECAT_RUN_DIR "/build-netinfo", "build-netinfo", static_cast<char*>(nullptr));
        _exit(4);
    }
    if (killAfterUs >= 0) {
        usleep(static_cast<useconds_t>(killAfterUs));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (killAfterUs < 0) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the builder run failed";
    }
}

class InterruptedWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(folder_.copyProjectEsiFiles(), 0);
        original_ = folder_.read(kDescription);
        // A second description that gives other output: another device name.
        changed_ = original_;
        const std::string name = "51582D33333030"; // QX-3300 as DefaultData
        changed_.replace(changed_.find(name), name.size(), "51582D33333031");
    }
    // The three outputs of a complete run over one of the two descriptions.
    std::vector<std::string> outputsOf(const std::string& description)
    {
        folder_.write(kDescription, description);
        runBuilder(folder_.path());
        std::vector<std::string> outputs;
        for (const char* name : kOutputs) outputs.push_back(folder_.read(name));
        return outputs;
    }

    ScratchDirectory folder_;
    std::string original_, changed_;
};

TEST_F(InterruptedWrite, EveryOutputIsTheOldOrTheNewFile)
{
    const std::vector<std::string> a = outputsOf(original_);
    const std::vector<std::string> b = outputsOf(changed_);
    ASSERT_NE(a[1], b[1]) << "the two descriptions must give different dictionaries";

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayUs(0, 120000);
    int interrupted = 0;
    for (int round = 0; round < 40; ++round) {
        folder_.write(kDescription, round % 2 ? original_ : changed_);
        runBuilder(folder_.path(), delayUs(random));
        for (size_t i = 0; i < std::size(kOutputs); ++i) {
            const std::string now = folder_.read(kOutputs[i]);
            EXPECT_TRUE(now == a[i] || now == b[i]) << kOutputs[i] << " is neither file after a kill in round " << round
                                                    << " (" << now.size() << " bytes)";
            if (now != (round % 2 ? a[i] : b[i])) ++interrupted;
        }
    }
    // Some kills must land before the renames, or the test shows nothing.
    EXPECT_GT(interrupted, 0);
}

} // namespace
