// A large object dictionary for the compare module, for measuring the dictionary windows
// against a model far bigger than any of ours.
#pragma once

#include <filesystem>

// Writes the built dictionary file with the QX-3257 objects replaced by records of four
// members (the first an enumerated mode, the others UDINT) until the model has the given
// number of rows, a fifth of them record rows. False when the built file cannot be read or
// the target written.
bool writeGeneratedDictionary(const std::filesystem::path& built, const std::filesystem::path& target, int rows);
