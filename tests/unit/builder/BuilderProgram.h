// Runs build-netinfo itself, for what only the program shows: exit status and stderr.
#pragma once

#include "ScratchDirectory.h"

#include <string>

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the program in the folder's subfolder work (made when missing); what it prints goes
// to out.txt and err.txt beside work.
ProgramRun runProgram(const ScratchDirectory& folder);
