// The dictionaries of a run on their way to the sdo file: the Object elements of every row,
// kept in a spool file in the working directory in the order they come, and copied row by
// row, in table order, into the file. Rows are matched in the order of the ESI files, and
// their dictionaries can be far larger than memory should hold.
#pragma once

#include "DictionaryOutput.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class DictionarySpool : public DictionaryOutput {
public:
    // The spool file of this path is made at the first write; one that a killed run left is
    // removed now.
    explicit DictionarySpool(std::string path);
    // Removes the spool file.
    ~DictionarySpool() override;
    DictionarySpool(const DictionarySpool&) = delete;
    DictionarySpool& operator=(const DictionarySpool&) = delete;

    bool holds(int row) const;
    // Hands the row's text to write() in pieces, in order. Throws std::runtime_error when the
    // spool file cannot be read.
    void copyRow(int row, const std::function<void(const char*, size_t)>& write) const;

protected:
    // Throws std::runtime_error when the spool file cannot be written.
    void write(int row, const std::string& objects) override;

private:
    struct Piece {
        int row;
        long offset;
        size_t size;
    };

    [[noreturn]] void fail(const char* what) const;

    std::string path_;
    std::FILE* file_ = nullptr;
    long end_ = 0;
    std::vector<Piece> pieces_;
};
