// The input arguments of one device-library call as the call log writes them: separated
// by ", ", object indices as 0x%04X, other numbers in decimal, strings in double quotes,
// doubles as %g. Out arguments are never listed.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

class CallArguments {
public:
    template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
    CallArguments& number(Integer value)
    {
        // Widened first, so that one-byte arguments print as numbers, not characters.
        if constexpr (std::is_signed_v<Integer>) return append(std::to_string(static_cast<long long>(value)));
        else return append(std::to_string(static_cast<unsigned long long>(value)));
    }
    CallArguments& index(uint16_t objectIndex);
    // Bytes as given, in quotes; quotes, backslashes and control bytes escaped so that a
    // call stays on one line. A null pointer is written as NULL.
    CallArguments& text(const char* bytes);
    CallArguments& real(double value);

    const std::string& str() const { return text_; }

private:
    CallArguments& append(const std::string& argument);

    std::string text_;
};
