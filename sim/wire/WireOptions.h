// The command line of ecat-virtual-modules: --interface IF [--adapter N].
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct WireOptions {
    std::string interfaceName;
    std::optional<uint16_t> adapter; // none: the last adapter of the description with modules
};

struct WireOptionsRead {
    std::optional<WireOptions> options;
    std::string error; // when options is empty: what was wrong ("" for --help)
};

WireOptionsRead readWireOptions(int argc, const char* const* argv);

extern const char* const kWireUsage;
