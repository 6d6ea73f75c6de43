// The builder's three files are replaced as one set: all of them or none.
//
// Each file is first written in full under a staged name beside it (.sdo.new). Then every
// earlier file is kept under a backup name (.sdo.old, a second link to the same data) and
// the staged files are renamed into place one after another; when one cannot be, those
// already renamed get their earlier file back. A run that is killed leaves every file whole,
// the earlier or the new one, since each rename replaces a file in one step; the next run
// first puts the earlier files back if the kill came between the renames, and removes what
// the killed run left behind.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A staged file being written; every failure throws std::runtime_error naming the file.
class StagedFile {
public:
    StagedFile(const std::string& path, const std::string& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void write(const char* data, size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Flushes the data to the disk before the file is renamed into place.
    void finish();

private:
    [[noreturn]] void fail();

    std::string target_;
    std::FILE* file_;
};

class OutputFileSet {
public:
    // Files of these names in the working directory, in the order they are renamed.
    explicit OutputFileSet(std::vector<std::string> names);
    // Removes staged files that were never committed.
    ~OutputFileSet();
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    // Puts the earlier files back when a killed run stopped between its renames, and removes
    // its staged files and backups. Throws std::runtime_error when an earlier file cannot be
    // put back.
    void recoverInterruptedRun();

    // Writes the staged file of one of the names; write() gives its content.
    void stage(const std::string& name, const std::function<void(StagedFile&)>& write);

    // Renames every staged file into place, or none. Throws std::runtime_error naming the file
    // that could not be replaced; all earlier files are then as they were.
    void commit();

private:
    void keepEarlierFiles();
    bool putBackEarlierFiles(size_t renamed);
    void removeBackups();

    std::vector<std::string> names_;
    bool leftForRecovery_ = false;
};
