// A fresh temporary folder that is the working directory for the life of the object; the
// previous working directory comes back afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The whole file, empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file relative to the folder, making its folders.
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    // Copies the project's ESI files into ESI/; how many.
    int copyProjectEsiFiles() const;
    // Names in the folder (not below), sorted.
    std::vector<std::string> names(const std::string& folder = ".") const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
