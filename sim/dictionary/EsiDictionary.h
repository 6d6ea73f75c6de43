// The modules read their own ESI descriptions (EtherCAT Slave Information) into the object
// dictionary that their firmware answers SDOs from: every object with its entries, their
// bit sizes, access rights and default bytes. Names, enumerations, PDO mapping flags and the
// rest of a description play no part in what a module answers.
//
// Rules, where a description leaves room:
// - Numbers are "#x" hexadecimal or decimal. DefaultData is the value's bytes, least
//   significant first; DefaultValue a number.
// - A record or array (a data type with sub-items after sub-index 0) holds the number of its
//   entries at sub-index 0: the default of that sub-item, or, when it has none or 0, its
//   highest sub-index. Sub-index 0 has the access of the data type's first sub-item, or the
//   object's when that one has none.
// - Record members take the default of the object's Info sub-item of the same name.
// - Array elements take the size of one element of the array type (its bit size divided by
//   its element count) and the access of the array member; they start at 0.
// - An entry whose sub-index does not fit in a byte is left out, as the bus cannot reach it;
//   so are objects after the first of an index.
#pragma once

#include "ObjectDictionary.h"

#include <cstdint>
#include <string>
#include <vector>

// One device of a description, as a module of it knows itself.
struct EsiModule {
    uint32_t vendorId = 0;
    uint32_t productCode = 0;
    uint32_t revision = 0;
    ObjectDictionary dictionary;
};

// What reading a description gave: its devices in document order, or what was wrong and
// where (the device and the element), as pugixml's parse result does.
struct EsiReadResult {
    std::vector<EsiModule> modules;
    std::string error; // empty when the description was read

    explicit operator bool() const { return error.empty(); }
};

EsiReadResult readEsiModules(const std::string& xml);
