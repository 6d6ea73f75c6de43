// The numbers that the motion panel's commands send, read from the entry texts (decimal, or
// hexadecimal when the text holds 0x) and passed at each argument's width by keeping the low
// bits (two's complement), without range checks: a velocity of -1 is sent as 4294967295. An
// entry whose text is not a number refuses the command, so that a typo never moves an axis.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

template <typename T>
T lowBits(int64_t value)
{
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
}

struct MoveArguments {
    int32_t position; // target of an absolute move, distance of a relative one
    uint32_t velocity;
    uint32_t acceleration;
    uint32_t deceleration;
};

struct JogArguments {
    int32_t velocity; // its sign is the direction
    uint32_t acceleration;
    uint32_t deceleration;
};

struct HomeArguments {
    uint16_t method;
    uint32_t switchSpeed;
    uint32_t zeroSpeed;
    uint32_t acceleration;
    uint32_t deceleration;
};

// What a command sends, or why it is not sent.
template <class Values>
struct CommandArguments {
    Values values{};
    // The message naming the first entry that is not a number, and its text; empty when every
    // entry reads.
    std::string refusal;
};

enum class JogDirection { Positive, Negative };

CommandArguments<MoveArguments> moveArguments(const std::string& position, const std::string& velocity,
                                              const std::string& acceleration, const std::string& deceleration);
// The negative direction sends the velocity negated.
CommandArguments<JogArguments> jogArguments(JogDirection direction, const std::string& velocity,
                                            const std::string& acceleration, const std::string& deceleration);
// The method is the selected item of a list of numbers, read as int_ reads it.
CommandArguments<HomeArguments> homeArguments(const std::string& method, const std::string& switchSpeed,
                                              const std::string& zeroSpeed, const std::string& acceleration,
                                              const std::string& deceleration);
