/*
 * Starts the program on the system clock and leaves through _Exit, which does not flush stdio,
 * hence the flushes first.
 */
#include "GuiBench.h"


#include <cstdio>

bool startProgram(int& argc, char**& argv)
{
    static SystemClock clock;
    return startProgramInProcess(argc, argv, clock);
}

void leaveProgram(int status)
{
    leaveGuiProcess();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
