/*
 * count_ holds where the count stood at the last look. Each move fires every compare position
 * between that and the new count. Equidistant positions are computed, while array positions are
 * read from the table one entry at a time. Starting either mode clears the pulse count and the
 * done flag. moveTo stores the new count after the active mode has looked.
 */
#include "PositionCompare.h"

#include <algorithm>

namespace {

bool within(int64_t from, int64_t position, int64_t to)
{
    return std::min(from, to) <= position && position <= std::max(from, to);
}

} // namespace

void PositionCompare::startEquidistant(int64_t count, bool negative, int32_t first, int32_t interval)
{
    mode_ = Mode::Equidistant;
    count_ = count;
    next_ = first;
    // Widening before negating keeps -interval in range even for the most negative 32-bit
    // interval.
    step_ = negative ? -int64_t{interval} : int64_t{interval};
    reached_ = 0;
    arrayDone_ = false;
}

void PositionCompare::startArray(int64_t count)
{
    count_ = count;
    reached_ = 0;
    arrayDone_ = false;
    entry_ = 0;
    const auto endIndex = table_.endIndex(channel_);
    mode_ = endIndex ? Mode::Array : Mode::Off;
    // The end index is capped at the last entry, so 250 becomes 199.
    endIndex_ = std::min<uint16_t>(endIndex.value_or(0), kCompareArrayEntries - 1);
}

void PositionCompare::moveTo(int64_t count)
{
    if (mode_ == Mode::Equidistant) moveEquidistantTo(count);
    if (mode_ == Mode::Array) moveArrayTo(count);
    count_ = count;
}

void PositionCompare::moveEquidistantTo(int64_t count)
{
    if (!within(count_, next_, count)) return;
    // The positions after the current one lie on the way too while the step points the way
    // the count moved.
    int64_t passed = 1;
    const int64_t beyond = count - next_;
    // With count_ 0, next 100, step 100 and count 350: beyond is 250, so passed = 1 + 2 = 3 (100,
    // 200, 300), and next becomes 400. A step pointing away from the movement passes only the
    // current position.
    if (step_ != 0 && beyond != 0 && (beyond > 0) == (step_ > 0)) passed += beyond / step_;
    reached_ += static_cast<uint64_t>(passed);
    // A zero step ends the compare after its only position.
    if (step_ == 0) mode_ = Mode::Off;
    else next_ += passed * step_;
}

void PositionCompare::moveArrayTo(int64_t count)
{
    while (mode_ == Mode::Array) {
        const auto position = table_.position(channel_, entry_);
        if (!position) {
            mode_ = Mode::Off;
            return;
        }
        // The first entry not on the way stays current for the next move.
        if (!within(count_, *position, count)) return;
        ++reached_;
        // Checking goes on from the reached position, so an entry equal to it is reached at once
        // in the same move.
        count_ = *position;
        if (entry_ == endIndex_) {
            mode_ = Mode::Off;
            arrayDone_ = true;
        } else {
            ++entry_;
        }
    }
}

std::optional<int32_t> PositionCompare::next() const
{
    switch (mode_) {
    case Mode::Equidistant: return static_cast<int32_t>(static_cast<uint32_t>(next_));
    case Mode::Array: return table_.position(channel_, entry_);
    case Mode::Off: break;
    }
    return std::nullopt;
}
