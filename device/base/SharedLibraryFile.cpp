/*
 * Decides whether an ELF shared library holds every byte its headers point to.
 * sharedLibraryIsWhole reads the identification bytes to pick the 32- or 64-bit layout and the
 * byte order. elfDamage then reads the file header and has furthestEnd scan the program header
 * table, then the section header table, for the furthest end that any entry names. ElfFile does
 * all bounds-checked reads and byte-order-aware decoding. The first range past the end of the file
 * becomes the message, and an empty message means the file is whole.
 */
#include "SharedLibraryFile.h"

#include "Failure.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

namespace {

constexpr unsigned char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr unsigned char kElfClass32 = 1;
constexpr unsigned char kElfClass64 = 2;
constexpr unsigned char kElfLittleEndian = 1;
constexpr unsigned char kElfBigEndian = 2;
// Sections of this type (.bss and the like) take no room in the file.
constexpr uint64_t kSectionWithoutData = 8;

// Where the fields this check needs lie, in the 32-bit and the 64-bit layout.
struct ElfLayout {
    // Each member is a byte offset or width within the file header or within one table entry,
    // given in this order by the two initializers below.
    size_t headerSize;
    size_t programTableOffset, sectionTableOffset, offsetWidth;
    size_t programEntrySizeAt, programCountAt, sectionEntrySizeAt, sectionCountAt;
    size_t segmentOffsetAt, segmentFileSizeAt, segmentFieldsEnd;
    size_t sectionTypeAt, sectionOffsetAt, sectionSizeAt, sectionFieldsEnd;
};

constexpr ElfLayout kElf32 = {52, 28, 32, 4, 42, 44, 46, 48, 4, 16, 20, 4, 16, 20, 24};
// Read in field order, a 64-bit header is 64 bytes. Its table offsets sit at 32 and 40 and are 8
// bytes wide, and its 16-bit entry sizes and counts sit at 54 to 60. A segment entry holds its
// file offset at 8 and its file size at 32; a section entry holds its type at 4, offset at 24 and
// size at 32.
constexpr ElfLayout kElf64 = {64, 32, 40, 8, 54, 56, 58, 60, 8, 32, 40, 4, 24, 32, 40};

class ElfFile {
public:
    ElfFile(std::ifstream& in, uint64_t size, const ElfLayout& layout, bool bigEndian)
        : in_(in), size_(size), layout_(layout), bigEndian_(bigEndian)
    {
    }

    uint64_t size() const { return size_; }
    const ElfLayout& layout() const { return layout_; }

    // The bytes at offset; false when they do not all lie within the file.
    bool read(uint64_t offset, uint64_t count, std::vector<unsigned char>& bytes)
    {
        if (!within(offset, count)) return false;
        bytes.resize(static_cast<size_t>(count));
        in_.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count)));
    }

    // Written as count <= size - offset after offset <= size, so a huge offset or count cannot
    // overflow a sum.
    bool within(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

    // Assembles width bytes, most significant first: little-endian bytes 34 12 at width 2 give
    // 0x1234. The caller must have read at least at + width bytes.
    uint64_t number(const std::vector<unsigned char>& bytes, size_t at, size_t width) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const size_t byte = bigEndian_ ? at + i : at + width - 1 - i;
            value = (value << 8) | bytes[byte];
        }
        return value;
    }

private:
    std::ifstream& in_;
    uint64_t size_;
    const ElfLayout& layout_;
    bool bigEndian_;
};

uint64_t endOf(uint64_t offset, uint64_t count)
{
    // Saturates at the largest uint64_t instead of wrapping, so a range that overflows still
    // counts as lying beyond the end.
    return count > std::numeric_limits<uint64_t>::max() - offset ? std::numeric_limits<uint64_t>::max()
                                                                 : offset + count;
}

std::string cutShort(const char* part, uint64_t needed, uint64_t size)
{
    return std::string("the file is cut short: its ") + part + " need " + std::to_string(needed) + " bytes, it has " +
           std::to_string(size);
}

struct Table {
    uint64_t offset;
    uint64_t count;
    uint64_t entrySize;
};

// The furthest end of the file ranges that a table's entries name (segments or sections).
// False when the table itself lies beyond the end.
bool furthestEnd(ElfFile& file, const Table& table, size_t offsetAt, size_t sizeAt, size_t fieldsEnd, bool sections,
                 uint64_t& end)
{
    std::vector<unsigned char> entries;
    // The count and entry size come from 16-bit fields, so their product cannot overflow.
    if (!file.read(table.offset, table.count * table.entrySize, entries)) return false;
    // end is reset here, so elfDamage checks the segments' end against the size before reusing the
    // variable for sections.
    end = 0;
    // Entries too small for the fields are the loader's to refuse.
    if (table.entrySize < fieldsEnd) return true;
    const size_t width = file.layout().offsetWidth;
    for (uint64_t i = 0; i < table.count; ++i) {
        const size_t entry = static_cast<size_t>(i * table.entrySize);
        if (sections && file.number(entries, entry + file.layout().sectionTypeAt, 4) == kSectionWithoutData) continue;
        const uint64_t offset = file.number(entries, entry + offsetAt, width);
        const uint64_t size = file.number(entries, entry + sizeAt, width);
        // An entry of size zero names no bytes and is skipped, whatever its offset.
        if (size > 0 && endOf(offset, size) > end) end = endOf(offset, size);
    }
    return true;
}

std::string elfDamage(ElfFile& file)
{
    const ElfLayout& layout = file.layout();
    std::vector<unsigned char> header;
    if (!file.read(0, layout.headerSize, header)) return cutShort("ELF header", layout.headerSize, file.size());

    const Table segments{file.number(header, layout.programTableOffset, layout.offsetWidth),
                         file.number(header, layout.programCountAt, 2),
                         file.number(header, layout.programEntrySizeAt, 2)};
    uint64_t end = 0;
    if (!furthestEnd(file, segments, layout.segmentOffsetAt, layout.segmentFileSizeAt, layout.segmentFieldsEnd, false,
                     end))
        return cutShort("program headers", endOf(segments.offset, segments.count * segments.entrySize), file.size());
    if (end > file.size()) return cutShort("segments", end, file.size());

    const Table sections{file.number(header, layout.sectionTableOffset, layout.offsetWidth),
                         file.number(header, layout.sectionCountAt, 2),
                         file.number(header, layout.sectionEntrySizeAt, 2)};
    // A section table offset of zero means the file has no section table, so the segment check
    // alone decides.
    if (sections.offset == 0) return std::string();
    if (!furthestEnd(file, sections, layout.sectionOffsetAt, layout.sectionSizeAt, layout.sectionFieldsEnd, true, end))
        return cutShort("section headers", endOf(sections.offset, sections.count * sections.entrySize), file.size());
    if (end > file.size()) return cutShort("sections", end, file.size());
    return std::string();
}

} // namespace

bool sharedLibraryIsWhole(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, measured or read for six bytes, or that lacks the ELF magic or
    // has an unknown class or byte order, counts as whole and is left to the loader.
    if (!in) return true;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return true;
    in.seekg(0);
    unsigned char ident[6] = {};
    if (!in.read(reinterpret_cast<char*>(ident), sizeof ident)) return true;
    for (size_t i = 0; i < sizeof kElfMagic; ++i)
        if (ident[i] != kElfMagic[i]) return true;
    const bool known = (ident[4] == kElfClass32 || ident[4] == kElfClass64) &&
                       (ident[5] == kElfLittleEndian || ident[5] == kElfBigEndian);
    if (!known) return true;
    ElfFile file(in, static_cast<uint64_t>(length), ident[4] == kElfClass64 ? kElf64 : kElf32,
                 ident[5] == kElfBigEndian);
    const std::string damage = elfDamage(file);
    // failWith always returns false, so this yields true only for an empty damage text.
    return damage.empty() || failWith(error, damage);
}
