#include "AlTransitions.h"

#include "EcatWire.h"

namespace al = ecat::al;

namespace {

struct Change {
    uint16_t from;
    uint16_t to;
};

// Every change that the table allows; the same state is no change. BOOT is refused before
// this table is asked: the modules take firmware over FoE in PRE-OPERATIONAL.
constexpr Change kAllowedChanges[] = {
    {al::kStateInit, al::kStatePreOp},  {al::kStatePreOp, al::kStateInit},   {al::kStatePreOp, al::kStateSafeOp},
    {al::kStateSafeOp, al::kStateInit}, {al::kStateSafeOp, al::kStatePreOp}, {al::kStateSafeOp, al::kStateOp},
    {al::kStateOp, al::kStateInit},     {al::kStateOp, al::kStatePreOp},     {al::kStateOp, al::kStateSafeOp},
    {al::kStateBoot, al::kStateInit},
};

bool known(uint16_t state)
{
    return state == al::kStateInit || state == al::kStatePreOp || state == al::kStateBoot ||
           state == al::kStateSafeOp || state == al::kStateOp;
}

} // namespace

uint16_t refusalOfStateChange(uint16_t from, uint16_t to)
{
    if (!known(to)) return al::kUnknownState;
    if (to == from) return al::kNoError;
    if (to == al::kStateBoot) return al::kBootstrapNotSupported;
    for (const Change& change : kAllowedChanges)
        if (change.from == from && change.to == to) return al::kNoError;
    return al::kInvalidStateChange;
}
