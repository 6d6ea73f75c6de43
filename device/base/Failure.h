// Actions that can fail return true, or false with a one-line reason for a caller that asks
// for one by passing where to put it (docs/conventions.md).
#pragma once

#include <string>

// Puts the reason into *error when the caller gave a place for it; returns false.
inline bool failWith(std::string* error, std::string reason)
{
    if (error) *error = std::move(reason);
    return false;
}
