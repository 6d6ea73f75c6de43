/* A device library that offers only one function, to show how start-up reports the first
   missing one. */
#include <stdint.h>

int16_t KDX_Init(uint16_t adapter, uint32_t* slaveCount)
{
    (void)adapter;
    *slaveCount = 0;
    return 0;
}
