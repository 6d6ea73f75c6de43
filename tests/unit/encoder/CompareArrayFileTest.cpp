/*
 * Checks the compare-array CSV code. compareFileText writes entries under a fixed header, and
 * readCompareFile turns text back into a CompareFileRead that carries a status, a line number and
 * the parsed lines. compareFileName builds the save path, and entryListText abbreviates lists of
 * entry numbers. The round-trip test ties the writer to the reader, so a format change must keep
 * both in step. Accepted inputs check how tolerant the field parsing is; refused inputs check
 * which status and line the reader reports.
 */
#include "CompareArrayFile.h"
#include "Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The exact header the writer emits; cases append data lines to it so that they differ only in the
// part under test.
const std::string kHeaderLine = "Index,Compare Position,DO Trigger\r\n";

// A file of n data lines "k,k*10,k%2".
std::string fileOfLines(int n, const std::string& lineEnd = "\r\n")
{
    // The header takes the same line end as the data, so an LF file holds no CR at all; n = 2
    // gives the header, then "0,0,0" and "1,10,1".
    std::string text = "Index,Compare Position,DO Trigger" + lineEnd;
    for (int k = 0; k < n; ++k)
        text += std::to_string(k) + "," + std::to_string(k * 10) + "," + std::to_string(k % 2) + lineEnd;
    return text;
}

// Keeps only position and flag, as int64_t pairs wide enough for the values beyond 32 bits and the
// negative values that the reader passes through.
std::vector<std::pair<int64_t, int64_t>> valuesOf(const CompareFileRead& read)
{
    std::vector<std::pair<int64_t, int64_t>> values;
    for (const CompareFileLine& line : read.lines) values.emplace_back(line.position, line.flag);
    return values;
}

TEST(CompareArrayFile, SavedTextIsTheHeaderThenOneCrLfLinePerEntryWithoutQuotes)
{
    // The writer counts the index column from 0 rather than taking it from the entry, and
    // 4294967295 shows that the position is written as unsigned decimal.
    const std::vector<CompareEntry> entries = {{1000, 1}, {4294967295u, 255}, {0, 0}};
    EXPECT_EQ(compareFileText(entries), kHeaderLine + "0,1000,1\r\n1,4294967295,255\r\n2,0,0\r\n");
}

TEST(CompareArrayFile, SavedFileOfAllEntriesReadsBackUnchanged)
{
    // Spreads positions over the 32-bit range; for k = 199 the position is 199 * 21474836 + 15 =
    // 4273492379, still below 4294967295.
    std::vector<CompareEntry> entries(kCompareEntries);
    for (int k = 0; k < kCompareEntries; ++k)
        entries[k] = {static_cast<uint32_t>(k) * 21474836u + (k == 199 ? 15u : 0u), static_cast<uint32_t>(k % 3)};
    entries[5] = {4294967295u, 255};
    const CompareFileRead read = readCompareFile(compareFileText(entries));
    ASSERT_EQ(read.status, CompareFileRead::Read);
    ASSERT_EQ(read.lines.size(), entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(read.lines[k].position, entries[k].position) << k;
        EXPECT_EQ(read.lines[k].flag, entries[k].flag) << k;
    }
}

TEST(CompareArrayFile, AcceptedFilesGiveTheirLinesInOrder)
{
    using V = std::vector<std::pair<int64_t, int64_t>>;
    // The Index field is never converted, so quoted line breaks, doubled quotes or non-ASCII text
    // there leave the values alone; empty or unreadable fields count as 0.
    const struct {
        const char* what;
        std::string text;
        V values;
    } cases[] = {
        // Line ends and quoting
        {"LF alone", "Index,Compare Position,DO Trigger\n5,50,1\n6,60,0\n", V{{50, 1}, {60, 0}}},
        {"no line end at the end", kHeaderLine + "5,50,1\r\n6,60,0", V{{50, 1}, {60, 0}}},
        {"quoted fields", "\"Index\",\"Compare Position\",\"DO Trigger\"\r\n\"0\",\"70\",\"1\"\r\n", V{{70, 1}}},
        {"quoted line break in field 1", kHeaderLine + "\"a\r\nb\",80,1\r\n9,90,0\r\n", V{{80, 1}, {90, 0}}},
        {"escaped quote in field 1", kHeaderLine + "\"x\"\"y\",80,1\r\n", V{{80, 1}}},
        {"header only", kHeaderLine, V{}},
        // Fields
        {"first field not read", kHeaderLine + "10,100,1\r\n11,110,0\r\n12,120,1\r\n", V{{100, 1}, {110, 0}, {120, 1}}},
        {"further fields ignored", "Index,Compare Position,DO Trigger,Note\r\n0,5,1,x,y\r\n", V{{5, 1}}},
        {"hexadecimal with 0x", kHeaderLine + "0,0x10,0x1\r\n", V{{16, 1}}},
        {"empty and unreadable as 0", kHeaderLine + "0,,abc\r\n", V{{0, 0}}},
        {"blanks around a number", kHeaderLine + "0, 12 , 1\r\n", V{{12, 1}}},
        // Values the module cannot hold stay as they are
        {"beyond 32 bits", kHeaderLine + "0,4294967296,256\r\n", V{{4294967296, 256}}},
        {"negative", kHeaderLine + "0,-1,-2\r\n", V{{-1, -2}}},
        {"UTF-8 in an ignored field", kHeaderLine + "Zähler,7,1\r\n", V{{7, 1}}},
    };
    // ASSERT_EQ returns from the whole test, so one wrongly refused case hides all the cases after
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CompareFileRead read = readCompareFile(c.text);
        ASSERT_EQ(read.status, CompareFileRead::Read);
        EXPECT_EQ(valuesOf(read), c.values);
    }
}

TEST(CompareArrayFile, TwoHundredDataLinesAreAcceptedInBothLineEnds)
{
    EXPECT_EQ(readCompareFile(fileOfLines(200)).lines.size(), 200u);
    EXPECT_EQ(readCompareFile(fileOfLines(200, "\n")).lines.size(), 200u);
}

TEST(CompareArrayFile, RefusedFilesNameWhatIsWrongAndGiveNoLines)
{
    using S = CompareFileRead::Status;
    const struct {
        const char* what;
        std::string text;
        S status;
        int line;
    } cases[] = {
        // The header: case and spaces count
        {"lower-case index", "index,Compare Position,DO Trigger\r\n0,1,1\r\n", S::WrongHeader, 1},
        {"byte-order mark", "\xEF\xBB\xBFIndex,Compare Position,DO Trigger\r\n0,1,1\r\n", S::WrongHeader, 1},
        {"space after a comma", "Index, Compare Position,DO Trigger\r\n", S::WrongHeader, 1},
        {"trailing space", "Index,Compare Position,DO Trigger \r\n", S::WrongHeader, 1},
        {"two header fields", "Index,Compare Position\r\n0,1,1\r\n", S::WrongHeader, 1},
        {"data without a header", "0,1000,1\r\n", S::WrongHeader, 1},
        {"empty file", "", S::WrongHeader, 1},
        {"empty first line", "\r\n" + kHeaderLine, S::WrongHeader, 1},
        // Data lines
        {"two fields", kHeaderLine + "0,1,1\r\n1,2\r\n", S::ShortLine, 3},
        {"empty line between", kHeaderLine + "0,1,1\r\n\r\n1,2,0\r\n", S::ShortLine, 3},
        {"empty line at the end", kHeaderLine + "0,1,1\r\n\r\n", S::ShortLine, 3},
        {"empty LF line", "Index,Compare Position,DO Trigger\n0,1,1\n\n", S::ShortLine, 3},
        {"201 data lines", fileOfLines(201), S::TooManyLines, 202},
        // Text
        {"Windows-1252 byte", kHeaderLine + "Z\xE4hler,7,1\r\n", S::NotUtf8, 0},
        {"truncated UTF-8", kHeaderLine + "0,7,1\xC3", S::NotUtf8, 0},
        {"unclosed quote", kHeaderLine + "0,\"7,1\r\n", S::Malformed, 0},
        {"quote inside a field", kHeaderLine + "0,7\"8,1\r\n", S::Malformed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CompareFileRead read = readCompareFile(c.text);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.line, c.line);
        EXPECT_TRUE(read.lines.empty());
    }
}

TEST(CompareArrayFile, SaveNameIsTheChosenNameUpToItsFirstDotWithCsv)
{
    // Everything from the first dot of the chosen name is dropped and ".csv" appended, so
    // "run1.backup.csv" and "run1.txt" both give run1.csv inside the folder.
    const std::string folder = std::string("data") + Platform::pathSeparator();
    for (const char* chosen : {"run1.backup.csv", "run1", "run1.csv", "run1.txt"})
        EXPECT_EQ(compareFileName("data", chosen), folder + "run1.csv") << chosen;
}

TEST(CompareArrayFile, EntryListShortensRunsOfThree)
{
    // Only runs of three or more consecutive numbers collapse to "a to b"; a pair such as 9, 10
    // stays listed, and items are joined by ", ".
    const struct {
        std::vector<int> entries;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{4}, "4"},
        {{3, 4}, "3, 4"},
        {{3, 4, 5}, "3 to 5"},
        {{0, 2, 3, 4, 5, 9, 10, 199}, "0, 2 to 5, 9, 10, 199"},
    };
    for (const auto& c : cases) EXPECT_EQ(entryListText(c.entries), c.text);
}

} // namespace
