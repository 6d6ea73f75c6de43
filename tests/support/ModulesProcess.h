// ecat-virtual-modules as scripts/with-virtual-wire.sh started it, found through what the
// script puts in the environment: the modules' folder, the file holding the program's process
// id and the program's log.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class ModulesProcess {
public:
    // Throws, saying what is missing, outside the script.
    ModulesProcess();

    const std::string& folder() const { return folder_; }

    // Every module powered up afresh from the folder's simnet.xml and simstate (SIGUSR1), once
    // the program says so: the adapter it then serves, or nothing with the reason.
    std::optional<unsigned> powerCycle(std::string& error);

    // The log's size now, and what it got from that offset on.
    size_t logEnd() const;
    std::string logSince(size_t offset) const;

private:
    std::string folder_;
    std::string pidFile_;
    std::string log_;
};

// A variable that scripts/with-virtual-wire.sh sets; throws, saying so, when it is missing.
std::string wireEnvironment(const char* name);

// Waits for the condition, looking every everyMs without handling events; false when it still
// fails after limitMs.
bool holdsWithin(int limitMs, const std::function<bool()>& condition, int everyMs = 10);
