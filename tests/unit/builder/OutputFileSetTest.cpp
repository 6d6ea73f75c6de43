// The builder's files are replaced as one set: a rename that fails puts back the files
// already replaced, and the next run undoes a run that was killed between its renames.
#include "OutputFileSet.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// The three file names that make up the set.
const Names kNames = {"a", "b", "c"};

void writeFiles(const ScratchDirectory& folder, const Files& files)
{
    for (const auto& [name, content] : files) folder.write(name, content);
}

// Every file in the folder with its content, so leftover staged or backup files also show up as
// differences.
Files filesIn(const ScratchDirectory& folder)
{
    Files files;
    for (const std::string& name : folder.names()) files[name] = folder.read(name);
    return files;
}

// Runs both with earlier versions present and with none; either way, the failed commit must leave
// the folder exactly as before.
TEST(OutputFileSet, ARenameThatFailsPutsBackTheFilesAlreadyReplaced)
{
    for (const Files& before : {Files{{"a", "earlier a"}, {"b", "earlier b"}, {"c", "earlier c"}}, Files{}}) {
        ScratchDirectory folder;
        writeFiles(folder, before);
        OutputFileSet outputs(kNames);
        for (const std::string& name : kNames)
            outputs.stage(name, [&name](StagedFile& file) { file.write("new " + name); });
        // Staged files are named .<name>.new; removing c's file makes its rename fail after a and
        // b were already replaced.
        fs::remove(".c.new"); // a and b are renamed, then c fails
        try {
            outputs.commit();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot replace ./c: No such file or directory");
        }
        EXPECT_EQ(filesIn(folder), before);
    }
}

// A folder as a killed run left it, and the folder expected after recovery.
struct KilledRun {
    const char* when;
    Files left;
    Files after;
};

// A staged .new file alone is removed. With an .old file for every name, the earlier versions are
// put back; with only some, the new files stay. No dot file is left afterwards.
TEST(OutputFileSet, TheNextRunUndoesARunKilledBeforeItsLastRenameAndRemovesWhatItLeft)
{
    const Files earlier = {{"a", "earlier a"}, {"b", "earlier b"}, {"c", "earlier c"}};
    const Files renamed = {{"a", "new a"}, {"b", "new b"}, {"c", "new c"}};
    const KilledRun cases[] = {
        {"while staging", {{"a", "earlier a"}, {"b", "earlier b"}, {"c", "earlier c"}, {".a.new", "new"}}, earlier},
        {"between renames",
         {{"a", "new a"}, {"b", "earlier b"}, {"c", "earlier c"}, {".b.new", "new b"}, {".c.new", "new c"},
          {".a.old", "earlier a"}, {".b.old", "earlier b"}, {".c.old", "earlier c"}},
         earlier},
        {"after the last rename", {{"a", "new a"}, {"b", "new b"}, {"c", "new c"}, {".a.old", "earlier a"}}, renamed},
    };
    for (const KilledRun& c : cases) {
        ScratchDirectory folder;
        writeFiles(folder, c.left);
        OutputFileSet(kNames).recoverInterruptedRun();
        EXPECT_EQ(filesIn(folder), c.after) << c.when;
    }
}

} // namespace
