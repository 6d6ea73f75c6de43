/*
 * Reads and writes the compare array CSV files: a header line with the three field names, then one
 * line per entry with index, position and flag. readCompareFile checks UTF-8, parses with libcsv
 * through CsvLines, checks the header and line count, then takes fields 1 and 2 of each data line.
 * The index column is not read: the k-th data line goes to entry k. compareFileText writes the
 * same layout with CR LF line ends. entryListText shortens row lists for messages.
 */
#include "CompareArrayFile.h"

#include "NumberText.h"
#include "Platform.h"
#include "TextFile.h"

#include <csv.h>
#include <glib.h>

const char* const kCompareFieldNames[kCompareFields] = {"Index", "Compare Position", "DO Trigger"};

namespace {

const char* const kLineEnd = "\r\n";

// libcsv's line ends with every one reported: an empty line must count as a line, since the
// k-th data line goes to entry k. A CR LF pair comes as a line ended by CR followed by an
// empty one ended by LF, which is no line of its own.
class CsvLines {
public:
    std::vector<std::vector<std::string>> lines;

    bool parse(const std::string& text)
    {
        csv_parser parser;
        // Strict quoting, a check at the end, and a report of every newline, which endLine then
        // merges.
        csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
        // Spaces belong to the field: the header's texts count them.
        csv_set_space_func(&parser, [](unsigned char) { return 0; });
        // Fails unless every byte is consumed and the final flush succeeds.
        const bool parsed = csv_parse(&parser, text.data(), text.size(), &CsvLines::onField, &CsvLines::onLineEnd,
                                      this) == text.size() &&
                            csv_fini(&parser, &CsvLines::onField, &CsvLines::onLineEnd, this) == 0;
        csv_free(&parser);
        return parsed;
    }

private:
    static void onField(void* field, size_t length, void* self)
    {
        static_cast<CsvLines*>(self)->current_.emplace_back(static_cast<const char*>(field), length);
    }

    static void onLineEnd(int terminator, void* self) { static_cast<CsvLines*>(self)->endLine(terminator); }

    void endLine(int terminator)
    {
        // "a\r\n\r\nb": CR ends "a", its LF is dropped, the next CR ends an empty line that is
        // kept, and its LF is dropped too. With "a\n\nb" the second LF does follow no CR, so it
        // keeps the empty line.
        const bool secondHalfOfCrLf = afterCr_ && terminator == '\n' && current_.empty();
        afterCr_ = terminator == '\r';
        if (!secondHalfOfCrLf) lines.push_back(std::move(current_));
        current_.clear();
    }

    std::vector<std::string> current_;
    bool afterCr_ = false;
};

bool isHeader(const std::vector<std::string>& fields)
{
    // Extra fields after the three names are allowed.
    if (fields.size() < kCompareFields) return false;
    for (size_t i = 0; i < kCompareFields; ++i)
        if (fields[i] != kCompareFieldNames[i]) return false;
    return true;
}

CompareFileRead refused(CompareFileRead::Status status, size_t line = 0)
{
    CompareFileRead read;
    read.status = status;
    read.line = static_cast<int>(line);
    return read;
}

} // namespace

CompareFileRead readCompareFile(const std::string& text)
{
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return refused(CompareFileRead::NotUtf8);
    CsvLines csv;
    if (!csv.parse(text)) return refused(CompareFileRead::Malformed);
    if (csv.lines.empty() || !isHeader(csv.lines.front())) return refused(CompareFileRead::WrongHeader, 1);
    if (csv.lines.size() - 1 > kCompareEntries) return refused(CompareFileRead::TooManyLines, kCompareEntries + 2);

    CompareFileRead read;
    for (size_t line = 1; line < csv.lines.size(); ++line) {
        const std::vector<std::string>& fields = csv.lines[line];
        // The reported line is 1-based, counting the header.
        if (fields.size() < kCompareFields) return refused(CompareFileRead::ShortLine, line + 1);
        // Field 0, the index, is skipped; position and flag come from fields 1 and 2.
        read.lines.push_back({int_(fields[1]), int_(fields[2])});
    }
    return read;
}

std::string compareFileText(const std::vector<CompareEntry>& entries)
{
    std::string text = std::string(kCompareFieldNames[0]) + "," + kCompareFieldNames[1] + "," +
                       kCompareFieldNames[2] + kLineEnd;
    for (size_t entry = 0; entry < entries.size(); ++entry)
        text += std::to_string(entry) + "," + std::to_string(entries[entry].position) + "," +
                std::to_string(entries[entry].flag) + kLineEnd;
    return text;
}

std::string compareFileName(const std::string& folder, const std::string& chosenName)
{
    return folder + Platform::pathSeparator() + fileTitle(chosenName) + ".csv";
}

std::string entryListText(const std::vector<int>& entries)
{
    std::string text;
    // {3, 4, 5, 9, 10} gives "3 to 5, 9, 10".
    for (size_t first = 0; first < entries.size();) {
        size_t last = first;
        while (last + 1 < entries.size() && entries[last + 1] == entries[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(entries[first]);
        // Runs of three or more use "to"; a pair is listed as two numbers.
        if (last - first >= 2)
            text += " to " + std::to_string(entries[last]);
        else if (last > first)
            text += ", " + std::to_string(entries[last]);
        first = last + 1;
    }
    return text;
}
