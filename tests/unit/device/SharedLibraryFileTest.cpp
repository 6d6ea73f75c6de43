// A device library file is checked against its own headers before it is loaded: a copy cut
// short is named, not mapped.
#include "SharedLibraryFile.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A temporary file whose name ends in .dll. Only its path is kept, since the descriptor is closed
// at once, and the file is removed when the object goes out of scope.
class ScratchFile {
public:
    ScratchFile()
    {
        gchar* made = nullptr;
        const int fd = g_file_open_tmp("ecat-library-XXXXXX.dll", &made, nullptr);
        if (fd >= 0) close(fd);
        // A failed creation leaves an empty path.
        path_ = made ? made : "";
        g_free(made);
    }
    ~ScratchFile() { g_remove(path_.c_str()); }
    const std::string& path() const { return path_; }
    // Each call replaces the whole contents, so a shorter write really shortens the file. A failed
    // ASSERT_TRUE returns only from this method.
    void write(const std::string& bytes) const
    {
        ASSERT_TRUE(g_file_set_contents(path_.c_str(), bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
    }

private:
    std::string path_;
};

// EXPECT rather than ASSERT lets a missing build return an empty string, which the size check in
// the test then stops.
std::string builtLibrary()
{
    const std::string path = std::string(ECAT_RUN_DIR) + "/KordaxMotion.dll";
    gchar* bytes = nullptr;
    gsize length = 0;
    EXPECT_TRUE(g_file_get_contents(path.c_str(), &bytes, &length, nullptr))
        << "build the KordaxMotion target: " << path;
    std::string whole(bytes ? bytes : "", length);
    g_free(bytes);
    return whole;
}

TEST(SharedLibraryFile, TheBuiltLibraryIsWholeAndEveryCutCopyIsNamed)
{
    const std::string whole = builtLibrary();
    ASSERT_GT(whole.size(), 4096u);
    ScratchFile copy;
    copy.write(whole);
    // Preset so the test can see that a whole file leaves the message untouched.
    std::string damage = "untouched";
    EXPECT_TRUE(sharedLibraryIsWhole(copy.path(), &damage));
    EXPECT_EQ(damage, "untouched");

    // Each cut ends inside a different part of the file, and the message must name the part that
    // now lies past the end. The halfway cut names no part and only checks " need ", since what
    // lies past the middle depends on the build.
    const struct {
        size_t length;
        const char* part; // what the message says lies beyond the end
    } cuts[] = {
        {whole.size() - 1, "section headers"},
        {whole.size() / 2, ""},
        {4096, "segments"},
        {64, "program headers"},
        {40, "ELF header"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(cut.length) + " bytes");
        copy.write(whole.substr(0, cut.length));
        EXPECT_FALSE(sharedLibraryIsWhole(copy.path(), &damage));
        // rfind from position 0 only matches at the start, so this checks the prefix.
        EXPECT_EQ(damage.rfind("the file is cut short: its ", 0), 0u) << damage;
        EXPECT_NE(damage.find(std::string(cut.part) + " need "), std::string::npos) << damage;
        // The message must report the length the file actually has.
        EXPECT_NE(damage.find("it has " + std::to_string(cut.length)), std::string::npos) << damage;
    }
}

TEST(SharedLibraryFile, WhatIsNoElfFileIsLeftToTheLoader)
{
    ScratchFile file;
    // Class byte 3 is neither 32-bit nor 64-bit, so this is not a readable ELF file.
    const std::string elfOfUnknownClass = std::string{'\x7F', 'E', 'L', 'F', 3, 1} + std::string(100, '\0');
    // None of these is a readable ELF file, so each must pass and be left for the loader to judge;
    // so must a path that does not exist.
    for (const std::string& bytes : {std::string(), std::string{'\x7F', 'E', 'L'}, std::string{'M', 'Z', '\x90', 0},
                                     std::string("not a library at all, just text"), elfOfUnknownClass}) {
        file.write(bytes);
        EXPECT_TRUE(sharedLibraryIsWhole(file.path())) << bytes.size() << " bytes";
    }
    EXPECT_TRUE(sharedLibraryIsWhole("/nonexistent/KordaxMotion.dll"));
}

// An ELF file of one segment and one section, in either width and byte order, whose segment
// and section end where asked.
std::string syntheticElf(bool wide, bool bigEndian, uint64_t segmentEnd, uint64_t sectionEnd)
{
    // One ELF header, one program header and one section header: 64+56+64 = 184 bytes wide and
    // 52+32+40 = 124 narrow. put writes the low width bytes of value in the chosen byte order.
    std::vector<unsigned char> bytes(wide ? 64 + 56 + 64 : 52 + 32 + 40, 0);
    auto put = [&](size_t at, uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i)
            bytes[bigEndian ? at + width - 1 - i : at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    const unsigned char ident[] = {
        0x7F, 'E', 'L', 'F', static_cast<unsigned char>(wide ? 2 : 1), static_cast<unsigned char>(bigEndian ? 2 : 1),
        1};
    std::copy(std::begin(ident), std::end(ident), bytes.begin());
    // The program header follows the ELF header directly, and the section header follows the
    // program header.
    const size_t header = wide ? 64 : 52, segment = header, section = header + (wide ? 56 : 32);
    const size_t word = wide ? 8 : 4;
    put(wide ? 32 : 28, segment, word);     // program header table
    put(wide ? 40 : 32, section, word);     // section header table
    put(wide ? 54 : 42, wide ? 56 : 32, 2); // program header size
    put(wide ? 56 : 44, 1, 2);              // one program header
    put(wide ? 58 : 46, wide ? 64 : 40, 2); // section header size
    put(wide ? 60 : 48, 1, 2);              // one section
    put(segment, 1, 4);                     // a loadable segment from the start
    // With offset 0, the segment's file size is where it ends.
    put(segment + (wide ? 32 : 16), segmentEnd, word);
    put(section + 4, 1, 4); // a section with data
    // Section offset 0 and size sectionEnd, so the section also ends at sectionEnd.
    put(section + (wide ? 24 : 16), 0, word);
    put(section + (wide ? 32 : 20), sectionEnd, word);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SharedLibraryFile, BothWidthsAndByteOrdersAreRead)
{
    ScratchFile file;
    for (const bool wide : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "64" : "32") + " bits, " + (bigEndian ? "big" : "little") + " endian");
            // The length does not depend on the ends, so a build with zero ends gives the file
            // size to aim at.
            const uint64_t size = syntheticElf(wide, bigEndian, 0, 0).size();
            file.write(syntheticElf(wide, bigEndian, size, size));
            EXPECT_TRUE(sharedLibraryIsWhole(file.path()));
            std::string damage;
            // The segment ends one byte past the file, so the segments are named as cut short.
            file.write(syntheticElf(wide, bigEndian, size + 1, size));
            EXPECT_FALSE(sharedLibraryIsWhole(file.path(), &damage));
            EXPECT_EQ(damage, "the file is cut short: its segments need " + std::to_string(size + 1) +
                                  " bytes, it has " + std::to_string(size));
            // The section claims 1 MiB, so the message expects 1048576 bytes needed.
            file.write(syntheticElf(wide, bigEndian, size, 1u << 20));
            EXPECT_FALSE(sharedLibraryIsWhole(file.path(), &damage));
            EXPECT_EQ(damage, "the file is cut short: its sections need 1048576 bytes, it has " + std::to_string(size));
        }
    }
}

} // namespace
