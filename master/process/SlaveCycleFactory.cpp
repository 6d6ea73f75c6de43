#include "SlaveCycle.h"

std::unique_ptr<SlaveCycle> makeSlaveCycle(uint32_t)
{
    return nullptr;
}
