// CiA 402 and stepper slaves get fixed process data in tempupload in place of the PDOs of
// their description; the pdo file keeps what the description offers.
#pragma once

#include "MatchedSlave.h"

// Runs after the sync managers are written; does nothing for generic slaves.
void applyFixedPdoLayout(MatchedSlave& slave);
