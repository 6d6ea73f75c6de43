#include "CallLog.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void CallLog::record(const char* function, const std::string& arguments, int result)
{
    const std::string line = std::string(function) + "(" + arguments + ") = " + std::to_string(result) + "\n";
    lines_ += line;
    if (lines_.size() > memoryLimit_) dropOldestLines();
    appendToFile(line);
}

void CallLog::dropOldestLines()
{
    const size_t cut = lines_.find('\n', lines_.size() - memoryLimit_ / 2);
    lines_.erase(0, cut == std::string::npos ? lines_.size() : cut + 1);
}

// A log grows line by line, so it is appended to rather than replaced; each line is
// written whole and flushed before the call returns.
void CallLog::appendToFile(const std::string& line)
{
    const char* path = g_getenv(kFileVariable);
    if (!path || !*path) return;
    FILE* file = g_fopen(path, "ab");
    bool written = false;
    if (file) {
        written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
        written = std::fclose(file) == 0 && written;
    }
    if (written || fileErrorReported_) return;
    std::fprintf(stderr, "KordaxMotion: cannot append to %s=%s: %s\n", kFileVariable, path, std::strerror(errno));
    fileErrorReported_ = true;
}
