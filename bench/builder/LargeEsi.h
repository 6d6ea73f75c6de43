// A large ESI document for the benchmark: the six models with thousands of record objects,
// arrays, enumerations and PDO mappings, laid out like the descriptions makers publish.
#pragma once

#include <cstddef>
#include <string>

// About targetBytes of ESI text.
std::string largeEsi(size_t targetBytes);
