/*
 * Finds the virtual-modules program that the wire script started through three environment
 * variables, and power-cycles it. powerCycle reads the process id, checks in /proc that the id
 * still belongs to that program, sends SIGUSR1 and watches the log for a fresh ready line.
 * holdsWithin is the real-time polling loop used here and by the GUI pump.
 */
#include "ModulesProcess.h"

#include <glib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

std::string wireEnvironment(const char* name)
{
    // An unset variable and an empty one both count as missing.
    const char* value = g_getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) +
                                 " is not set: over the wire the GUI tests run inside scripts/with-virtual-wire.sh");
    return value;
}

namespace {

constexpr int kPowerCycleLimitMs = 5000;

std::string fileText(const std::string& path)
{
    // A file that cannot be opened gives empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The adapter of the last line saying that the modules answer, as the program prints it when
// it starts and after a power cycle.
std::optional<unsigned> servedAdapter(const std::string& log)
{
    // The pattern is anchored at the start of each line; the last match wins, so ready lines for
    // adapter 0 then 1 give 1.
    static const std::regex ready("^ecat-virtual-modules: [0-9]+ modules of adapter ([0-9]+) on ");
    std::optional<unsigned> adapter;
    std::istringstream lines(log);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, ready)) adapter = static_cast<unsigned>(std::stoul(match[1]));
    return adapter;
}

} // namespace

bool holdsWithin(int limitMs, const std::function<bool()>& condition, int everyMs)
{
    // Steady clock, so wall-clock changes do not shorten or stretch the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // A condition already true returns at once; after the limit passes, the result is false.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
    return true;
}

ModulesProcess::ModulesProcess()
    : folder_(wireEnvironment("KDX_WIRE_MODULES_FOLDER")),
      pidFile_(wireEnvironment("KDX_WIRE_MODULES_PIDFILE")),
      log_(wireEnvironment("KDX_WIRE_MODULES_LOG"))
{
}

std::optional<unsigned> ModulesProcess::powerCycle(std::string& error)
{
    // An empty or unreadable pid file gives 0, which the check below rejects.
    const pid_t pid = static_cast<pid_t>(std::atol(fileText(pidFile_).c_str()));
    // Only the modules' program gets the signal, never what came to hold its number later.
    const std::string command = fileText("/proc/" + std::to_string(pid) + "/cmdline");
    if (pid <= 0 || command.find("ecat-virtual-modules") == std::string::npos) {
        error = "ecat-virtual-modules does not run (" + pidFile_ + " names process " + std::to_string(pid) + ")";
        return std::nullopt;
    }
    // The log offset is taken before the signal, so a ready line from an earlier start cannot
    // count.
    const size_t logFrom = logEnd();
    ::kill(pid, SIGUSR1);
    std::optional<unsigned> adapter;
    // The lambda stores the adapter as it looks, so the adapter returned is the one that ended the
    // wait.
    if (holdsWithin(kPowerCycleLimitMs, [&] { return (adapter = servedAdapter(logSince(logFrom))).has_value(); }))
        return adapter;
    error = "ecat-virtual-modules did not power its modules up again within 5 s:\n" + logSince(logFrom);
    return std::nullopt;
}

size_t ModulesProcess::logEnd() const { return fileText(log_).size(); }

std::string ModulesProcess::logSince(size_t offset) const
{
    const std::string text = fileText(log_);
    // An offset past the end, as after the log was cut back, gives empty text.
    return offset < text.size() ? text.substr(offset) : std::string();
}
