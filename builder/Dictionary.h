// The sdo tree's part of a matched slave: its identity and one Object per object of the
// device's dictionary, with sub-entries, default values and enumeration texts.
#pragma once

#include "MatchedSlave.h"

// The identity and an empty Objects element, written when the row is matched.
void writeDictionaryHeader(MatchedSlave& slave);

// Fills the Objects element from the device's dictionary.
void writeDictionary(MatchedSlave& slave);
