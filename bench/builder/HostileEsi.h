// ESI documents that would make the builder's memory outgrow its input: a dictionary of
// arrays of 255 elements (255 entries in sdo for every object of the type), a PDO list copied
// into both network files, and a document of nothing but empty elements. Each describes one
// model row; six of them make a complete run.
#pragma once

#include <cstddef>
#include <string>

// Objects of an array type of 255 elements, about this many bytes.
std::string arrayDictionaryEsi(int row, size_t targetBytes);

// One transmit PDO with entries of about this many bytes.
std::string pdoListEsi(int row, size_t targetBytes);

// The row's device followed by empty elements, about this many bytes.
std::string emptyElementsEsi(int row, size_t targetBytes);
