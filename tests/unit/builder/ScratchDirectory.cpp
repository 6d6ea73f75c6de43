/*
 * Gives each test a fresh temporary folder as its working directory. The constructor creates the
 * folder from a pattern, remembers the old working directory and switches into the new folder. The
 * destructor switches back and removes the folder with everything in it. The helpers write, read
 * and list files by paths relative to the folder.
 */
#include "ScratchDirectory.h"

#include "TextFile.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : previous_(fs::current_path())
{
    // g_dir_make_tmp replaces the XXXXXX with unique characters and returns a string owned by the
    // caller, hence the g_free once it is copied into path_.
    gchar* made = g_dir_make_tmp("builder-test-XXXXXX", nullptr);
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    path_ = made;
    g_free(made);
    fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    // Owner rights on the folder are added back before removal. Every error goes into ignored, so
    // the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::string& content) const
{
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string readFile(const fs::path& path)
{
    std::string text;
    // A failed read also gives an empty string, so an empty result does not tell a missing file
    // from an empty one.
    return readWholeFile(path.u8string(), text) ? text : std::string();
}

std::string ScratchDirectory::read(const std::string& name) const { return readFile(path_ / name); }

int ScratchDirectory::copyProjectEsiFiles() const
{
    fs::create_directories(path_ / "ESI");
    int copied = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ECAT_SOURCE_DIR) / "esi"))
        if (entry.path().extension() == ".xml") {
            fs::copy_file(entry.path(), path_ / "ESI" / entry.path().filename());
            ++copied;
        }
    return copied;
}

std::vector<std::string> ScratchDirectory::names(const std::string& folder) const
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_ / folder))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}
