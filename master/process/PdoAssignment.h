// A slave's process data layout set up over CoE in PRE-OPERATIONAL: the master writes the
// PDO assignment that the plan gives (0x1C12 for the outputs, 0x1C13 for the inputs:
// subindex 0 := 0, the PDO indices from subindex 1, subindex 0 := their number), then reads
// each assigned PDO's mapping object from the slave, as it is the slave that packs the
// image. The places of the entries are the slave's own; the plan must agree with them bit
// for bit in length (the builder's plans name other objects in places, see docs/wire.md).
#pragma once

#include "SdoClient.h"
#include "SlaveProcessData.h"
#include "TempuploadLayouts.h"

#include <cstdint>
#include <string>

// kKdxOk with the slave's process data, or the SDO's result with a reason.
int16_t assignPdos(SdoClient& client, const PlannedLayout& plan, SlaveProcessData& data, std::string& reason);
