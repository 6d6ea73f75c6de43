// Checking a shared library file against its own headers before it is loaded. A loader that
// maps the file (as every ELF loader does) takes a file cut short (an interrupted copy) all
// the same, and the first touch of a page past its end kills the process with SIGBUS; a
// loader that reads the file (Windows) refuses such a file itself. So ELF files, of either
// width and byte order, are checked; other files are left to the loader.
#pragma once

#include <string>

// True when the file's headers, program headers and sections all lie within it, and for a
// file that is not ELF or cannot be opened (the loader reports those). False for a file cut
// short, with one line saying what lies beyond its end: "the file is cut short: its sections
// need 1048576 bytes, it has 65536".
bool sharedLibraryIsWhole(const std::string& path, std::string* error = nullptr);
