#include "BuilderProgram.h"

#include <cstdlib>
#include <filesystem>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

ProgramRun runProgram(const ScratchDirectory& folder)
{
    const std::string command = "\"" ECAT_RUN_DIR "/build-netinfo\" > ../out.txt 2> ../err.txt";
    fs::create_directory(folder.path() / "work");
    fs::current_path(folder.path() / "work");
    const int status = std::system(command.c_str());
    fs::current_path(folder.path());
#ifdef _WIN32
    const int exitCode = status;
#else
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return {exitCode, folder.read("out.txt"), folder.read("err.txt")};
}
