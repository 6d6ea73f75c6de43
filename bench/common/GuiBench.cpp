#include "GuiBench.h"


#include <cstdio>
#include <iostream>

bool startProgram(int& argc, char**& argv)
{
    if (!enterGuiProcess(argc, argv)) return false;
    SimControl::instance().reset();
    static SystemClock clock;
    std::string error;
    if (Application::start(clock, error)) return true;
    std::cerr << error << "\n";
    return false;
}

void leaveProgram(int status)
{
    leaveGuiProcess();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
