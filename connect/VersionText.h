// The firmware version that the connect dialog lists for a slave.
#pragma once

#include <cstdint>
#include <string>

// The characters of the 32-bit word read from the software version object: the library
// places the version string's bytes in the order they arrive, so the least significant byte
// is the first character. Zero bytes above the highest nonzero byte are left out, and so is
// any other zero byte, which a text cannot show. Returned as UTF-8 (bytes read as ISO 8859-1).
std::string versionText(uint32_t word);
