// int_ over any text, in both bases: it must never fail, and hexadecimal text that holds
// "0x" must read the same in either base.
#include "NumberText.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int64_t decimal = int_(text, 10);
    const int64_t hexadecimal = int_(text, 16);
    if (text.find("0x") != std::string::npos && decimal != hexadecimal) std::abort();
    hex_neg(decimal, static_cast<int>(size % 65));
    return 0;
}
