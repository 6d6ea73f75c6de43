// Where the Object elements of the rows' dictionaries go as the builder makes them: into the
// sdo tree, or, for the sdo file, into a spool file beside it, so that a dictionary never has
// to fit into memory (an array of 255 elements makes 255 entries of every object of its type).
#pragma once

#include <cstddef>
#include <string>

class DictionaryOutput {
public:
    virtual ~DictionaryOutput() = default;

    // Whole Object elements of the row's Objects element, in ASCII XML text, in order.
    void append(int row, const std::string& objects)
    {
        if (objects.empty()) return;
        write(row, objects);
        bytes_ += objects.size();
    }

    // The text appended so far, all rows together.
    size_t bytes() const { return bytes_; }

protected:
    virtual void write(int row, const std::string& objects) = 0;

private:
    size_t bytes_ = 0;
};
