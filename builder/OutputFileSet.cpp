#include "OutputFileSet.h"

#include "AtomicFile.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string targetPath(const std::string& name) { return "./" + name; }
std::string stagedPath(const std::string& name) { return "./." + name + ".new"; }
std::string backupPath(const std::string& name) { return "./." + name + ".old"; }
std::string backupCopyPath(const std::string& name) { return backupPath(name) + ".copy"; }

// Only files are ours: a folder of one of the names stays, and the run fails on it.
bool isFile(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(fs::u8path(path), error);
    return fs::exists(status) && !fs::is_directory(status);
}

void removeIfThere(const std::string& path)
{
    if (isFile(path)) g_remove(path.c_str());
}

std::runtime_error failure(const std::string& what, const std::string& path, const std::string& reason)
{
    return std::runtime_error("Cannot " + what + " " + path + ": " + reason);
}

// A second link to the earlier file keeps its data while the staged file takes its name; a
// file system without links gets a copy, itself renamed into place whole.
void keepBackup(const std::string& name)
{
    const fs::path target = fs::u8path(targetPath(name));
    const fs::path backup = fs::u8path(backupPath(name));
    std::error_code error;
    fs::remove(backup, error);
    fs::create_hard_link(target, backup, error);
    if (!error) return;
    const fs::path copy = fs::u8path(backupCopyPath(name));
    fs::copy_file(target, copy, fs::copy_options::overwrite_existing, error);
    if (error || !replaceFile(backupCopyPath(name), backupPath(name))) {
        const std::string reason = error ? error.message() : std::strerror(errno);
        removeIfThere(backupCopyPath(name));
        throw failure("keep a copy of", targetPath(name), reason);
    }
}

} // namespace

StagedFile::StagedFile(const std::string& path, const std::string& target)
    : target_(target), file_(g_fopen(path.c_str(), "wb"))
{
    if (!file_) fail();
}

StagedFile::~StagedFile()
{
    if (file_) std::fclose(file_);
}

void StagedFile::write(const char* data, size_t size)
{
    if (std::fwrite(data, 1, size, file_) != size) fail();
}

void StagedFile::finish()
{
    bool flushed = std::fflush(file_) == 0;
#ifdef _WIN32
    flushed = flushed && _commit(_fileno(file_)) == 0;
#else
    flushed = flushed && fsync(fileno(file_)) == 0;
#endif
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (!flushed || closed != 0) fail();
}

void StagedFile::fail() { throw failure("write", target_, std::strerror(errno)); }

OutputFileSet::OutputFileSet(std::vector<std::string> names) : names_(std::move(names)) {}

OutputFileSet::~OutputFileSet()
{
    if (leftForRecovery_) return;
    for (const std::string& name : names_) removeIfThere(stagedPath(name));
}

void OutputFileSet::recoverInterruptedRun()
{
    bool interrupted = false;
    for (const std::string& name : names_) interrupted = interrupted || isFile(stagedPath(name));
    for (const std::string& name : names_) {
        if (interrupted && isFile(backupPath(name)) && !replaceFile(backupPath(name), targetPath(name)))
            throw failure("put back the earlier", targetPath(name), std::strerror(errno));
        removeIfThere(stagedPath(name));
        removeIfThere(backupPath(name));
        removeIfThere(backupCopyPath(name));
    }
}

void OutputFileSet::stage(const std::string& name, const std::function<void(StagedFile&)>& write)
{
    StagedFile file(stagedPath(name), targetPath(name));
    write(file);
    file.finish();
}

void OutputFileSet::commit()
{
    // A folder in the way would refuse its rename only after the files before it have been
    // replaced; better to say so before anything changes.
    for (const std::string& name : names_) {
        std::error_code error;
        const fs::file_status status = fs::status(fs::u8path(targetPath(name)), error);
        if (fs::exists(status) && !fs::is_regular_file(status))
            throw failure("replace", targetPath(name), "it is not a file");
    }
    keepEarlierFiles();
    for (size_t i = 0; i < names_.size(); ++i) {
        if (replaceFile(stagedPath(names_[i]), targetPath(names_[i]))) continue;
        std::string reason = std::strerror(errno);
        if (!putBackEarlierFiles(i)) {
            // The staged files stay, so that the next run knows to put back the rest.
            leftForRecovery_ = true;
            reason += "; the next run puts back the earlier files";
        }
        throw failure("replace", targetPath(names_[i]), reason);
    }
    removeBackups();
}

void OutputFileSet::keepEarlierFiles()
{
    try {
        for (const std::string& name : names_)
            if (isFile(targetPath(name))) keepBackup(name);
    } catch (const std::runtime_error&) {
        removeBackups();
        throw;
    }
}

// A file without a backup had no earlier file: the new one goes again. A backup that cannot
// be put back is kept.
bool OutputFileSet::putBackEarlierFiles(size_t renamed)
{
    bool all = true;
    for (size_t i = 0; i < renamed; ++i) {
        const std::string& name = names_[i];
        if (!isFile(backupPath(name)))
            removeIfThere(targetPath(name));
        else if (!replaceFile(backupPath(name), targetPath(name)))
            all = false;
    }
    if (all) removeBackups();
    return all;
}

void OutputFileSet::removeBackups()
{
    for (const std::string& name : names_) removeIfThere(backupPath(name));
}
