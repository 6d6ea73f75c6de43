// Which objects of a model are its parameters: the writable configuration entries that the
// module keeps in EEPROM. The parameter window shows only these.
#pragma once

#include "DictionaryFile.h"

#include <cstdint>
#include <string>

// 0 when the object with this index text (four upper-case hexadecimal digits, as the
// dictionary file stores it) lies in a parameter range of the model; -1 otherwise, and for
// every product outside the model table.
int chkSupEEPROM(uint32_t productCode, const std::string& indexText);

// The three tests an object passes before the parameter window lists it: a parameter
// index, access other than exactly "RO", and, when it has sub-objects, at least one of them
// with access exactly "RW".
bool isParameterObject(uint32_t productCode, const DictionaryObject& object);
