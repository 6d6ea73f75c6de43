// The sync managers of a matched slave (tempupload) and the PDOs that its description offers
// (tempupload and pdo).
#pragma once

#include "MatchedSlave.h"

void writeSyncManagers(MatchedSlave& slave);
