// The compare array files (.csv): a header line, then one line per entry with its number,
// compare position and DO trigger flag. Written plainly (CR LF, no quotes); read as RFC 4180
// text, quoted fields and LF line ends included. A file names no channel: it loads into
// whichever channel the window shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Entries per channel.
constexpr int kCompareEntries = 200;

// The file's header fields, which are also the headings of the window's columns.
constexpr size_t kCompareFields = 3;
extern const char* const kCompareFieldNames[kCompareFields];

// One entry as the module holds it.
struct CompareEntry {
    uint32_t position = 0;
    uint32_t flag = 0;
};

// One data line as the file gives it. The values keep what the text says, also beyond the
// entry's width, so that a value the module cannot hold never reads back equal.
struct CompareFileLine {
    int64_t position = 0;
    int64_t flag = 0;
};

struct CompareFileRead {
    enum Status {
        Read,
        NotUtf8,
        Malformed,    // not CSV: a stray or unclosed quote
        WrongHeader,  // also an empty file, and one that begins with a byte-order mark
        ShortLine,    // a line with fewer than three fields, an empty line too
        TooManyLines, // more data lines than entries
    };
    Status status = Read;
    std::vector<CompareFileLine> lines; // only when read
    int line = 0;                       // the refused line, from 1 for the header

    explicit operator bool() const { return status == Read; }
};

// The whole file's text, checked completely before any line is handed out.
CompareFileRead readCompareFile(const std::string& text);

// The text of a saved file: the header and one line per entry, in entry order.
std::string compareFileText(const std::vector<CompareEntry>& entries);

// Where a save goes: the chosen name up to its first "." with ".csv" added, so that
// run1.backup.csv and run1 both save to run1.csv.
std::string compareFileName(const std::string& folder, const std::string& chosenName);

// Entry numbers for a message, runs of three or more shortened: "3, 7 to 9".
std::string entryListText(const std::vector<int>& entries);
