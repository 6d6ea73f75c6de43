/*
 * Tests the file helpers. They cover replacing a file atomically, writing XML as plain ASCII, and
 * the platform's file-name and library-text encodings. Each atomic-file test uses a fresh
 * temporary folder and counts its entries to see whether temporaries stayed behind. The kill test
 * forks writers and kills them at random moments, then checks that the file holds one whole
 * version.
 */
#include "AtomicFile.h"
#include "Platform.h"
#include "XmlText.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A uniquely named folder made by g_dir_make_tmp and removed recursively through the shell when
// the object goes out of scope.
class TempFolder {
public:
    TempFolder()
    {
        gchar* made = g_dir_make_tmp("ecat-test-XXXXXX", nullptr);
        path_ = made;
        g_free(made);
    }
    ~TempFolder() { (void)std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    int entries() const
    {
        int count = 0;
        GDir* dir = g_dir_open(path_.c_str(), 0, nullptr);
        while (g_dir_read_name(dir)) ++count;
        g_dir_close(dir);
        return count;
    }

private:
    std::string path_;
};

std::string readAll(const std::string& path)
{
    // Binary mode keeps "\r\n" as written, so the comparison sees the exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AtomicFile, ReplacesTheFileAndLeavesNoTemporary)
{
    TempFolder folder;
    const std::string path = folder.file("out.txt");
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(writeFileAtomically(path, "second\r\n"));
    EXPECT_EQ(readAll(path), "second\r\n");
    // A single entry shows the replacing write left no temporary file beside the target.
    EXPECT_EQ(folder.entries(), 1);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // 0044 masks the group-read and other-read bits, at least one of which must be set.
    EXPECT_NE(info.st_mode & 0044, 0u) << "written files are readable like any other file";
}

TEST(AtomicFile, FailureKeepsTheEarlierFile)
{
    TempFolder folder;
    const std::string path = folder.file("keep.txt");
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    std::string error;
    // A folder in place of the target cannot be replaced by a file.
    const std::string blocked = folder.file("blocked");
    // A folder at the target path makes the rename fail, and the error must then name that path.
    g_mkdir(blocked.c_str(), 0700);
    EXPECT_FALSE(writeFileAtomically(blocked, "new", &error));
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    // A missing parent folder must fail as well.
    EXPECT_FALSE(writeFileAtomically(folder.file("missing/x.txt"), "new", &error));
    EXPECT_EQ(readAll(path), "old");
    // The two entries are keep.txt and the blocked folder, so neither failure left a temporary.
    EXPECT_EQ(folder.entries(), 2);
}

// The utility's saves (parameter files, compare arrays, the scaled UI description) all write
// through here: a process killed in the middle leaves the earlier file or the new one.
TEST(AtomicFile, KilledWriterLeavesTheOldOrTheNewFile)
{
    TempFolder folder;
    const std::string path = folder.file("saved.csv");
    // Payloads of several MiB and of unequal lengths make a write take long enough to be
    // interrupted, and make a mix of the two easy to tell apart.
    const std::string before(3 << 20, 'a');
    const std::string after(2 << 20, 'b');
    ASSERT_TRUE(writeFileAtomically(path, before));

    // A fixed seed repeats the same kill delays on every run.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    for (int round = 0; round < 30; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        // The child alternates the two contents forever and never leaves the loop; only SIGKILL
        // ends it.
        if (writer == 0) {
            for (;;) {
                writeFileAtomically(path, after);
                writeFileAtomically(path, before);
            }
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(writer, SIGKILL);
        // Reaping the child before reading ensures no write is still running.
        waitpid(writer, nullptr, 0);
        const std::string now = readAll(path);
        EXPECT_TRUE(now == before || now == after) << "a kill in round " << round << " left " << now.size() << " bytes";
    }
    // Temporaries left beside the file show that kills landed inside writes.
    EXPECT_GT(folder.entries(), 1) << "no kill landed inside a write, so the test showed nothing";
}

TEST(XmlText, WritesAsciiWithCharacterReferencesAndNoWhiteSpace)
{
    pugi::xml_document doc;
    auto root = doc.append_child("EcatNetworkInfo");
    root.append_child("Name").text().set("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");
    root.append_child("Empty");
    // Characters outside ASCII come out as decimal character references, an empty element is
    // self-closed, and no indentation or newlines are added.
    EXPECT_EQ(xmlToAsciiText(doc),
              "<EcatNetworkInfo><Name>Gr&#246;&#223;e &#8364;</Name><Empty/></EcatNetworkInfo>");
}

TEST(Platform, EncodesFileNamesInTheAnsiCodePage)
{
    EXPECT_EQ(Platform::fileNameEncoding(), "WINDOWS-1252");
    EXPECT_EQ(Platform::pathSeparator(), '/');
    EXPECT_EQ(Platform::encodeFileName("/tmp/f\xC3\xBCr.efw"), std::string("/tmp/f\xFCr.efw"));
    // A character the code page cannot hold gives no value rather than a lossy name.
    EXPECT_FALSE(Platform::encodeFileName("/tmp/\xE4\xB8\xAD.efw").has_value()) << "a character outside the code page";
}

TEST(Platform, DecodesLibraryNamesWithAFallbackForUndefinedBytes)
{
    EXPECT_EQ(Platform::decodeLibraryText("Caf\xE9", 128), "Caf\xC3\xA9");
    // A byte the code page leaves undefined becomes the Unicode replacement character, so the rest
    // of the name survives.
    EXPECT_EQ(Platform::decodeLibraryText("A\x81" "B", 128), "A\xEF\xBF\xBD" "B");
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    // The length bounds the read, so a buffer with no terminator is still read as its 4 bytes.
    EXPECT_EQ(Platform::decodeLibraryText(unterminated, 4), "abcd");
}

} // namespace
