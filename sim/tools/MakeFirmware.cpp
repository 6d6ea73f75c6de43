// make-firmware <product code> <version> <payload bytes> <output file>
// Writes a firmware image of our format with a reproducible payload, for users to try the
// firmware download with.
#include "AtomicFile.h"
#include "FirmwareImage.h"
#include "ModuleNumbers.h"

#include <iostream>
#include <random>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: make-firmware <product code> <version> <payload bytes> <output file>\n";
        return 2;
    }
    const auto productCode = static_cast<uint32_t>(parseModuleInteger(argv[1]).value_or(0));
    const auto size = static_cast<size_t>(parseModuleInteger(argv[3]).value_or(0));
    std::mt19937 generator(productCode);
    std::string payload(size, '\0');
    for (char& byte : payload) byte = static_cast<char>(generator() & 0xFF);
    std::string error;
    if (!writeFileAtomically(argv[4], makeFirmwareImage(productCode, argv[2], payload), &error)) {
        std::cerr << "make-firmware: " << error << "\n";
        return 1;
    }
    return 0;
}
