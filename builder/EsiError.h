// An ESI file that ends a builder run: unreadable, not well-formed, or holding a number or
// element the builder cannot use. The message names the file and what was wrong.
#pragma once

#include <stdexcept>
#include <string>

class EsiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
