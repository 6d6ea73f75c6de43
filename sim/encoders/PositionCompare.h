// The position compare of one encoder channel: a sequence of positions that the count
// reaches one after the other, moving either way. Reaching the current position fires the
// compare output and makes the following position current.
//   Equidistant: first, first + interval, first + 2 × interval, … (minus in the negative
//   direction); an interval of 0 gives the first position only.
//   Array: the positions of the channel's entries 0 to its end index, each read from the
//   compare table when it becomes current.
#pragma once

#include "CompareTable.h"

#include <cstdint>
#include <optional>

class PositionCompare {
public:
    PositionCompare(uint16_t channel, const CompareTable& table) : channel_(channel), table_(table) {}

    // count: where the count stands now; a position equal to it is reached at the next look.
    void startEquidistant(int64_t count, bool negative, int32_t first, int32_t interval);
    // Compares nothing when the end index cannot be read.
    void startArray(int64_t count);

    // The count moved steadily to count: every position on the way, both ends included,
    // is reached, in order.
    void moveTo(int64_t count);
    // The count was set to count without moving: nothing on the way is reached.
    void jumpTo(int64_t count) { count_ = count; }

    // The current position; nothing when no compare runs (none started, the sequence is
    // over, or the current array entry cannot be read).
    std::optional<int32_t> next() const;
    // Positions reached since the last start: the compare output's pulses.
    uint64_t reached() const { return reached_; }
    // Whether the last array compare reached the position of its end index.
    bool arrayDone() const { return arrayDone_; }

private:
    enum class Mode { Off, Equidistant, Array };

    void moveEquidistantTo(int64_t count);
    void moveArrayTo(int64_t count);

    uint16_t channel_;
    const CompareTable& table_;
    Mode mode_ = Mode::Off;
    int64_t count_ = 0; // where the count stood at the last look
    int64_t next_ = 0;  // equidistant: the current position and the signed step to the next
    int64_t step_ = 0;
    uint16_t entry_ = 0; // array: the current entry and the last one used
    uint16_t endIndex_ = 0;
    uint64_t reached_ = 0;
    bool arrayDone_ = false;
};
