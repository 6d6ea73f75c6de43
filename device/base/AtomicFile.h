// Every file the programs write goes to a temporary file in the same folder and is renamed
// into place, so a failure or a kill never leaves a truncated file behind.
#pragma once

#include "Platform.h"

#include <string>

// Renames source onto target, replacing any target; false with errno set when it fails.
using Platform::replaceFile;

// Writes content to path (UTF-8 file name). On failure returns false, leaves any earlier
// file of that name untouched, and puts a one-line reason into error when given.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error = nullptr);
