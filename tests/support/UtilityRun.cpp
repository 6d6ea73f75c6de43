/*
 * Runs the utility as a child process of its own inside a fresh temporary folder, which the test
 * fills beforehand with links, subfolders and files. Its stderr goes to a file beside that folder.
 * start forks and executes ECAT_UTILITY there. running reaps the child without blocking and keeps
 * its wait status, and waitForExit waits through holdsWithin until running reports false. err and
 * ending read the results afterwards, and the destructor kills and reaps a child that still runs
 * before removing the error file and the folder.
 */
#include "UtilityRun.h"

#include "GuiProcess.h"
#include "ModulesProcess.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

UtilityRun::UtilityRun()
{
    // g_dir_make_tmp replaces the XXXXXX to give a new, unique folder under the system's temporary
    // directory.
    gchar* made = g_dir_make_tmp("ecat-run-XXXXXX", nullptr);
    if (!made) throw std::runtime_error("cannot make a folder for the utility");
    folder_ = made;
    g_free(made);
    // Outside the folder, so that the utility finds only what the test put there.
    errFile_ = folder_ + ".err";
}

UtilityRun::~UtilityRun()
{
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    g_remove(errFile_.c_str());
    (void)std::system(("rm -rf '" + folder_ + "'").c_str());
}

void UtilityRun::link(const std::string& name, const std::string& source)
{
    if (symlink(source.c_str(), (folder_ + "/" + name).c_str()) != 0)
        throw std::runtime_error("cannot link " + name + " to " + source);
}

void UtilityRun::linkFromRunDir(const std::string& name) { link(name, runtimeFile(name)); }

void UtilityRun::makeFolder(const std::string& name) { g_mkdir((folder_ + "/" + name).c_str(), 0700); }

void UtilityRun::write(const std::string& name, const std::string& bytes)
{
    const std::string path = folder_ + "/" + name;
    if (!g_file_set_contents(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()), nullptr))
        throw std::runtime_error("cannot write " + path);
}

bool UtilityRun::start(const std::vector<std::string>& environment)
{
    // Everything the child needs is made before the fork: it only redirects and executes.
    std::vector<std::string> entries(environment);
    // The inherited environment follows the caller's entries, so the child gets both.
    for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
    std::vector<char*> envp;
    // envp points into the strings of entries, so entries must stay unchanged until execve has
    // run.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = ECAT_UTILITY;
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // O_TRUNC makes each start begin with an empty error file.
    const int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0) return false;

    pid_ = fork();
    if (pid_ == 0) {
        // A failed setup ends with 126 and a failed execve with 127, which ending() reports as
        // "exit status 126" or "exit status 127".
        if (chdir(folder_.c_str()) != 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    // Only the parent's copy is closed; the child writes through its own duplicate on stderr.
    close(err);
    return pid_ > 0;
}

bool UtilityRun::running()
{
    // Once the child is reaped, it cannot be waited for again, so ended_ answers from then on.
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == 0) return true;
    ended_ = true;
    // When waitpid fails instead, the child counts as ended and status_ keeps its earlier value.
    if (waited == pid_) status_ = status;
    return false;
}

bool UtilityRun::waitForExit(int timeoutMs)
{
    return holdsWithin(timeoutMs, [this] { return !running(); });
}

// When the time runs out, false is returned and the process keeps running until the destructor
// kills it.
bool UtilityRun::runToEnd(int timeoutMs) { return start() && waitForExit(timeoutMs); }

std::string UtilityRun::err() const
{
    gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(errFile_.c_str(), &text, &length, nullptr)) return std::string();
    std::string result(text, length);
    g_free(text);
    return result;
}

std::string UtilityRun::ending() const
{
    // For example, exit(3) gives "exit status 3" and a SIGKILL gives "signal 9".
    if (WIFEXITED(status_)) return "exit status " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return "signal " + std::to_string(WTERMSIG(status_));
    return ended_ ? "an unknown ending" : "still running";
}
