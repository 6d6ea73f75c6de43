// A large object dictionary for one model, for measuring the dictionary windows against a
// model far bigger than any of ours.
#pragma once

#include "StSlaveIdentify.h"

#include <cstdint>
#include <filesystem>

enum class GeneratedShape {
    // Records of four members (the first an enumerated mode, the others UDINT, all
    // writable): a fifth of the rows are records.
    Records,
    // Writable UDINT objects without members: every row at the top of the tree.
    SingleObjects,
};

// Writes the built dictionary file with the model's objects replaced by generated ones until
// the model has the given number of rows. The objects lie at 0x2000 to 0x4FFF, in the
// parameter range of every model, their indices repeating when there are more. False when
// the built file cannot be read or the target written.
bool writeGeneratedDictionary(const std::filesystem::path& built, const std::filesystem::path& target, int rows,
                              uint32_t productCode = kProductQX3257, GeneratedShape shape = GeneratedShape::Records);
