/*
 * Runs build-netinfo from ECAT_RUN_DIR inside work, captures stdout and stderr to files beside
 * work, returns to the folder and reports the exit code with both texts.
 */
#include "BuilderProgram.h"

#include "Platform.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

ProgramRun runProgram(const ScratchDirectory& folder)
{
    const std::string command = "\"" ECAT_RUN_DIR "/build-netinfo\" > ../out.txt 2> ../err.txt";
    fs::create_directory(folder.path() / "work");
    fs::current_path(folder.path() / "work");
    const int status = std::system(command.c_str());
    fs::current_path(folder.path());
    return {Platform::commandExitCode(status), folder.read("out.txt"), folder.read("err.txt")};
}
