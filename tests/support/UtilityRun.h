// The utility run as a user starts it: its own process in a folder of its own that holds
// what the test gives it, with what it writes on stderr and how it ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class UtilityRun {
public:
    UtilityRun();
    // Ends a process that still runs and removes the folder.
    ~UtilityRun();
    UtilityRun(const UtilityRun&) = delete;
    UtilityRun& operator=(const UtilityRun&) = delete;

    const std::string& folder() const { return folder_; }
    // Places a link to the source, or to the file of that name in the runtime folder.
    void link(const std::string& name, const std::string& source);
    void linkFromRunDir(const std::string& name);
    void makeFolder(const std::string& name);
    void write(const std::string& name, const std::string& bytes);

    // Starts the utility in the folder, with these NAME=value entries added to the
    // environment; false when it could not be started.
    bool start(const std::vector<std::string>& environment = {});
    pid_t pid() const { return pid_; }
    bool running();
    // Waits until the process has ended; false when it still runs after the time.
    bool waitForExit(int timeoutMs);
    // Starts the utility and waits for its end, killing it when it takes longer than that.
    bool runToEnd(int timeoutMs = 20000);

    // After the end: the wait status (WIFEXITED and so on) and what it wrote on stderr.
    int status() const { return status_; }
    std::string err() const;
    // The status as a reader wants it: "exit status N" or "signal N".
    std::string ending() const;

private:
    std::string folder_;
    std::string errFile_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};
