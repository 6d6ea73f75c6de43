// Start-up failures end the program before any window, with one line naming the cause.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

class StartupFolder {
public:
    StartupFolder()
    {
        gchar* made = g_dir_make_tmp("ecat-start-XXXXXX", nullptr);
        path_ = made;
        g_free(made);
    }
    ~StartupFolder() { (void)std::system(("rm -rf '" + path_ + "'").c_str()); }

    void link(const std::string& name, const std::string& source)
    {
        ASSERT_EQ(symlink(source.c_str(), (path_ + "/" + name).c_str()), 0) << name;
    }
    void linkFromRunDir(const char* name) { link(name, std::string(ECAT_RUN_DIR) + "/" + name); }
    void makeFolder(const char* name) { g_mkdir((path_ + "/" + name).c_str(), 0700); }

    Outcome start()
    {
        Outcome outcome;
        gchar* out = nullptr;
        gchar* err = nullptr;
        gint status = 0;
        gchar* argv[] = {const_cast<gchar*>(ECAT_UTILITY), nullptr};
        EXPECT_TRUE(g_spawn_sync(path_.c_str(), argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err, &status,
                                 nullptr));
        outcome.status = status;
        outcome.err = err ? err : "";
        g_free(out);
        g_free(err);
        return outcome;
    }

private:
    std::string path_;
};

void expectOneLineFailure(const Outcome& outcome, const std::string& naming)
{
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.err.find(naming), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
}

TEST(Startup, MissingUiDescriptionIsNamed)
{
    StartupFolder folder;
    folder.linkFromRunDir("KordaxMotion.dll");
    expectOneLineFailure(folder.start(), "IDD_DAQ_MOTION.glade");
}

TEST(Startup, MalformedUiDescriptionIsNamed)
{
    StartupFolder folder;
    const std::string broken = std::string(g_get_tmp_dir()) + "/ecat-broken-" + std::to_string(getpid()) + ".glade";
    ASSERT_TRUE(g_file_set_contents(broken.c_str(), "<interface><object>", -1, nullptr));
    folder.link("IDD_DAQ_MOTION.glade", broken);
    folder.linkFromRunDir("KordaxMotion.dll");
    expectOneLineFailure(folder.start(), "IDD_DAQ_MOTION.glade");
    g_remove(broken.c_str());
}

TEST(Startup, UnwritableScaledCopyIsNamed)
{
    StartupFolder folder;
    folder.linkFromRunDir("IDD_DAQ_MOTION.glade");
    folder.linkFromRunDir("KordaxMotion.dll");
    folder.makeFolder("IDD_DAQ_MOTION_.glade"); // nothing can replace a folder of that name
    expectOneLineFailure(folder.start(), "IDD_DAQ_MOTION_.glade");
}

TEST(Startup, MissingDeviceLibraryIsNamed)
{
    StartupFolder folder;
    folder.linkFromRunDir("IDD_DAQ_MOTION.glade");
    expectOneLineFailure(folder.start(), "KordaxMotion.dll");
}

TEST(Startup, MissingFunctionIsNamed)
{
    StartupFolder folder;
    folder.linkFromRunDir("IDD_DAQ_MOTION.glade");
    folder.link("KordaxMotion.dll", INCOMPLETE_LIBRARY);
    expectOneLineFailure(folder.start(), "KDX_GetAdapterInfo");
}

} // namespace
