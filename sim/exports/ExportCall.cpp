/*
 * Runs the refusals shared by process-data calls in a fixed order. A null out pointer is reported
 * first, even when the slave position is also wrong.
 */
#include "ExportCall.h"

#include "KdxApi.h"
#include "KdxResult.h"

int16_t moduleInOperation(VirtualNetwork& network, uint32_t position, std::initializer_list<const void*> outs,
                          VirtualSlave*& module)
{
    for (const void* out : outs)
        if (!out) return kKdxInvalidParameter;
    if (const int16_t result = network.master().slaveAt(position, module)) return result;
    return module->alState() == kAlStateOp ? kKdxOk : kKdxNotOperational;
}
