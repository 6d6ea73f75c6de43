#include "ScratchDirectory.h"

#include <glib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : previous_(fs::current_path())
{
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
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::string& content) const
{
    const fs::path file = path_ / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string ScratchDirectory::read(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ScratchDirectory::names(const std::string& folder) const
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_ / folder))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}
