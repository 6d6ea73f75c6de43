/*
 * Parses the ecat-virtual-modules command line into WireOptions. Every option except --help takes
 * the next argument as its value, and the first problem ends parsing with a message.
 */
#include "WireOptions.h"

#include "ModuleNumbers.h"

const char* const kWireUsage =
    "usage: ecat-virtual-modules --interface IF [--adapter N]\n"
    "Answers EtherCAT frames on the network interface IF as the modules of adapter N of the\n"
    "working folder's simnet.xml (without the file, the six-module segment of the built-in\n"
    "network). Without --adapter, the last adapter that has modules. SIGTERM ends it; SIGUSR1\n"
    "powers every module up afresh, as at the start.\n";

WireOptionsRead readWireOptions(int argc, const char* const* argv)
{
    WireOptions options;
    for (int n = 1; n < argc; ++n) {
        const std::string argument = argv[n];
        // No options and an empty error tell the caller to print the usage and succeed.
        if (argument == "--help" || argument == "-h") return {std::nullopt, ""};
        if (n + 1 >= argc) return {std::nullopt, argument + " needs a value"};
        const std::string value = argv[++n];
        // A repeated option is accepted, and its last value wins.
        if (argument == "--interface") {
            options.interfaceName = value;
        } else if (argument == "--adapter") {
            const auto number = parseModuleInteger(value);
            // The number must fit uint16_t: 65535 is accepted, while 65536 or -1 is refused.
            if (!number || *number < 0 || *number > 0xFFFF)
                return {std::nullopt, "--adapter " + value + ": no adapter number"};
            options.adapter = static_cast<uint16_t>(*number);
        } else {
            return {std::nullopt, "unknown option " + argument};
        }
    }
    if (options.interfaceName.empty()) return {std::nullopt, "--interface is missing"};
    return {options, ""};
}
