#include "GuiBench.h"

#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"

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

void selectSlave(uint32_t position, uint32_t productCode)
{
    uint32_t count = 0;
    Maindlg->lib().KDX_Init(1, count);
    Maindlg->SelAdapter = 1;
    Maindlg->SlvResp = count;
    Maindlg->SelSlvNo = position;
    Maindlg->SelSlvProduct = productCode;
    Maindlg->SelSlvRevision = static_cast<uint32_t>(StSlaveIdentify().RevisionNO[StSlaveIdentify().rowOf(productCode)]);
}

void leaveProgram(int status)
{
    leaveGuiProcess();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
