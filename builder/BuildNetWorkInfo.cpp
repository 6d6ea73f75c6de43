/*
 * Runs one build. It scans the ESI folder and hands each XML description to a NetworkInfo, which
 * fills the tempupload, sdo and pdo trees and appends each row's Object text to a spool file. Once
 * every model is found, the three output files are staged and committed as one set. The sdo file
 * is not printed from its tree alone: each row's header comes from the tree and its objects from
 * the spool.
 */
#include "BuildNetWorkInfo.h"

#include "DictionarySpool.h"
#include "NetworkInfo.h"
#include "OutputFileSet.h"
#include "TextFile.h"
#include "XmlText.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kEsiFolder = "./ESI/";
const char* const kDictionarySpool = "./.sdo.spool";

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // Iterating with an error code makes a missing or unreadable folder stop the loop instead of
    // throwing, so the entries listed before the error are returned, possibly none.
    for (fs::directory_iterator entry(fs::u8path(folder), error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().u8string());
    return names;
}

std::string readDescription(const std::string& path)
{
    std::error_code error;
    // With an error code, is_regular_file returns false for a missing entry as well as for a
    // directory, so both get the "not a file" message.
    if (!fs::is_regular_file(fs::u8path(path), error)) throw EsiError(path + ": cannot be read: not a file");
    std::string text;
    if (!readWholeFile(path, text)) throw EsiError(path + ": cannot be read");
    return text;
}

// The sdo tree holds each row's header and an empty Objects element; the objects come from
// the spool. Printed as the whole tree would be.
void writeSdoFile(StagedFile& file, const pugi::xml_document& sdo, const DictionarySpool& spool)
{
    const auto writePiece = [&file](const char* data, size_t size) { file.write(data, size); };
    file.write("<EcatNetworkInfo>");
    // The row counts Slave elements in document order and must equal the row numbers under which
    // the spool stored each dictionary.
    int row = 0;
    for (const pugi::xml_node& slave : sdo.document_element().children("Slave")) {
        file.write("<Slave>");
        for (const pugi::xml_node& child : slave.children()) {
            // Children other than Objects are printed as they stand. The tree's Objects element is
            // empty, so it is replaced by the spooled text, or by <Objects/> when nothing was
            // appended for this row.
            if (std::strcmp(child.name(), "Objects") != 0) {
                file.write(xmlToAsciiText(child));
            } else if (spool.holds(row)) {
                file.write("<Objects>");
                spool.copyRow(row, writePiece);
                file.write("</Objects>");
            } else {
                file.write("<Objects/>");
            }
        }
        file.write("</Slave>");
        ++row;
    }
    file.write("</EcatNetworkInfo>");
}

void writeTree(StagedFile& file, const pugi::xml_document& tree) { file.write(xmlToAsciiText(tree)); }

} // namespace

int BuildNetWorkInfo::run(BuildParent& parent)
{
    OutputFileSet outputs({"tempupload", "sdo", "pdo"});
    outputs.recoverInterruptedRun();
    // The spool's constructor removes a spool file left by an earlier run, so leftovers of both
    // kinds are gone before the scan starts.
    DictionarySpool dictionaries(kDictionarySpool);
    NetworkInfo info(dictionaries);
    for (const std::string& name : folderEntries(kEsiFolder)) {
        parent.iterate();
        // The match is case-sensitive and may fall anywhere in the name: "a.xml.bak" is read,
        // while "A.XML" is skipped.
        if (name.find(".xml") == std::string::npos) continue;
        const std::string path = kEsiFolder + name;
        info.addSource(path, readDescription(path));
        // Entries after the last needed model are neither read nor passed to iterate().
        if (info.allFound()) break;
    }
    // Returning here leaves every output file as it was, since nothing has been staged yet.
    if (info.finish(parent) != 0) return -1;
    outputs.stage("tempupload", [&info](StagedFile& file) { writeTree(file, info.tempupload()); });
    // The writer copies from the spool, which still holds every row at this point. The spool file
    // is removed when dictionaries is destroyed on return.
    outputs.stage("sdo", [&](StagedFile& file) { writeSdoFile(file, info.sdo(), dictionaries); });
    outputs.stage("pdo", [&info](StagedFile& file) { writeTree(file, info.pdo()); });
    outputs.commit();
    return 0;
}
