/*
 * Stores Object text in a file as it is appended and remembers each piece's row, offset and size.
 * Later, copyRow reads the pieces of one row back in their order.
 */
#include "DictionarySpool.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

DictionarySpool::DictionarySpool(std::string path) : path_(std::move(path)) { g_remove(path_.c_str()); }

DictionarySpool::~DictionarySpool()
{
    if (!file_) return;
    std::fclose(file_);
    g_remove(path_.c_str());
}

bool DictionarySpool::holds(int row) const
{
    return std::any_of(pieces_.begin(), pieces_.end(), [row](const Piece& piece) { return piece.row == row; });
}

void DictionarySpool::write(int row, const std::string& objects)
{
    // The file is opened on the first write; "w+b" truncates it and allows both reading and
    // writing.
    if (!file_ && !(file_ = g_fopen(path_.c_str(), "w+b"))) fail("write");
    // The stream has to be repositioned between a read and a write, and seeking to end_ also keeps
    // each append after the last piece.
    const bool written = std::fseek(file_, end_, SEEK_SET) == 0 &&
                         std::fwrite(objects.data(), 1, objects.size(), file_) == objects.size();
    if (!written) fail("write");
    // Pieces stay in write order, so copyRow returns a row's text in the order it was appended.
    pieces_.push_back({row, end_, objects.size()});
    end_ += static_cast<long>(objects.size());
}

void DictionarySpool::copyRow(int row, const std::function<void(const char*, size_t)>& write) const
{
    std::vector<char> buffer;
    for (const Piece& piece : pieces_) {
        if (piece.row != row) continue;
        // The buffer is reused and grows only to the size of the largest piece.
        buffer.resize(piece.size);
        const bool read = std::fseek(file_, piece.offset, SEEK_SET) == 0 &&
                          std::fread(buffer.data(), 1, piece.size, file_) == piece.size;
        if (!read) fail("read");
        write(buffer.data(), piece.size);
    }
}

void DictionarySpool::fail(const char* what) const
{
    throw std::runtime_error(std::string("Cannot ") + what + " " + path_ + ": " + std::strerror(errno));
}
