// Parameter files (.sdocfg): the values of a slave's parameters as Save reads them, for Load
// to write into a slave of the same model.
//
// <EcatNetworkInfo><Slave><VendorID/><ProductCode/><RevisionNo/><Objects>
//   <Object><Index>8010</Index><SubIndex>01</SubIndex><Size>2</Size><SdovalueDec>1500</SdovalueDec></Object>
// </Objects></Slave></EcatNetworkInfo>
#pragma once

#include "SdoRow.h"

#include <cstdint>
#include <string>
#include <vector>

// One Object of the file, its four texts as they stand.
struct ParameterEntry {
    std::string index;    // four hexadecimal digits, as the tree shows the object
    std::string subIndex; // hexadecimal as the dictionary file stores it; "0" for an object row
    std::string size;     // bytes, decimal
    std::string value;    // SdovalueDec: the 32-bit unsigned value in decimal
    bool operator==(const ParameterEntry& other) const
    {
        return index == other.index && subIndex == other.subIndex && size == other.size && value == other.value;
    }
};

// Whether Save reads the row: access exactly "RW", a value text that is a number (it holds
// "(") or an enumeration text (it holds ":"), and an address the library can take.
bool isSavedRow(const SdoRow& row);
// The Object that Save writes for the row and the value read from it.
ParameterEntry savedEntry(const SdoRow& row, uint32_t value);

// The file's text: ASCII, no declaration, no white space between elements. VendorID is that
// of the supported modules, whatever the slave reports.
std::string parameterFileText(uint32_t productCode, uint32_t revision, const std::vector<ParameterEntry>& entries);

// The file Save writes for the path chosen in its file chooser: the folder, the platform's
// separator, the chosen name up to its first ".", and ".sdocfg" (a.b.txt gives a.sdocfg).
std::string parameterFileName(const std::string& chosenPath);

struct ParameterFileLoad {
    enum Status { Loaded, Refused };

    Status status = Loaded;
    std::vector<ParameterEntry> entries; // in file order; only when Loaded
    std::string message;                 // for Refused: the text of the message box, naming what and where

    explicit operator bool() const { return status == Loaded; }
};

// Reads a parameter file for the slave with this product code. The file is refused, with
// the text to show, when it is not a regular file or not well-formed XML, when its root is
// not EcatNetworkInfo ("Invalid File!"), when it lacks Slave or a non-empty ProductCode or an
// Object lacks one of its four children, and when its ProductCode text is not the product
// code's decimal text ("Mismatch modules!..."; the texts are compared, so 0x311053 does not
// match 3215443).
ParameterFileLoad loadParameterFile(const std::string& path, uint32_t productCode);

// The same checks over the file's text, once it has been read.
ParameterFileLoad readParameterFile(const std::string& text, uint32_t productCode);
