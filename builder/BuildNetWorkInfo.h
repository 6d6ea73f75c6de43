// The network description builder: turns the ESI files in the folder ESI of the working
// directory into the files tempupload, sdo and pdo there.
#pragma once

#include "BuildParent.h"
#include "EsiError.h"

class BuildNetWorkInfo {
public:
    // First puts back or removes what a killed run left (OutputFileSet.h). Scans ./ESI/ in
    // the order of the directory listing, one parent.iterate() per entry, and reads the
    // entries whose name contains ".xml" until all six models are found. Writes the three
    // files only then, as one set, and returns 0; otherwise puts one message per missing
    // model and the folder message and returns -1, writing nothing.
    // Throws EsiError, naming the file and what was wrong, for an entry that cannot be read,
    // is in an encoding that cannot be converted, is not well-formed, holds a number or
    // element that cannot be used or would make the run outgrow its input; throws
    // std::runtime_error when an output file cannot be written or replaced. Earlier files
    // then stay as they were.
    int run(BuildParent& parent);
};
