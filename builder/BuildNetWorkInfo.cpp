#include "BuildNetWorkInfo.h"

#include "AtomicFile.h"
#include "NetworkInfo.h"
#include "TextFile.h"
#include "XmlText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kEsiFolder = "./ESI/";

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(fs::u8path(folder), error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().u8string());
    return names;
}

std::string readDescription(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::u8path(path), error)) throw EsiError(path + ": cannot be read: not a file");
    std::string text;
    if (!readWholeFile(path, text)) throw EsiError(path + ": cannot be read");
    return text;
}

struct OutputFile {
    const char* name;
    const pugi::xml_document& tree;
};

std::string stagedPath(const char* name) { return std::string("./.") + name + ".new"; }

void removeStaged(const std::vector<OutputFile>& files)
{
    std::error_code ignored;
    for (const OutputFile& file : files) fs::remove(fs::u8path(stagedPath(file.name)), ignored);
}

// All three are staged completely before any is renamed into place, so that a failure
// leaves the earlier set of files, not a mix.
void writeOutputFiles(const std::vector<OutputFile>& files)
{
    for (const OutputFile& file : files) {
        std::string error;
        if (!writeFileAtomically(stagedPath(file.name), xmlToAsciiText(file.tree), &error)) {
            removeStaged(files);
            throw std::runtime_error("Cannot write ./" + std::string(file.name) + ": " + error);
        }
    }
    for (const OutputFile& file : files) {
        if (!replaceFile(stagedPath(file.name), std::string("./") + file.name)) {
            const std::string reason = std::strerror(errno);
            removeStaged(files);
            throw std::runtime_error("Cannot replace ./" + std::string(file.name) + ": " + reason);
        }
    }
}

} // namespace

int BuildNetWorkInfo::run(BuildParent& parent)
{
    NetworkInfo info;
    for (const std::string& name : folderEntries(kEsiFolder)) {
        parent.iterate();
        if (name.find(".xml") == std::string::npos) continue;
        const std::string path = kEsiFolder + name;
        info.addSource(path, readDescription(path));
        if (info.allFound()) break;
    }
    if (info.finish(parent) != 0) return -1;
    writeOutputFiles({{"tempupload", info.tempupload()}, {"sdo", info.sdo()}, {"pdo", info.pdo()}});
    return 0;
}
