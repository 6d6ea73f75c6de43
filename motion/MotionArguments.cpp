/*
 * Builds each motion command's arguments from its entry texts. A single EntryReader reads every
 * entry in a fixed order, keeps reading after a failure, and holds on to the first refusal.
 * lowBits cuts each 64-bit reading down to the argument's width.
 */
#include "MotionArguments.h"

#include "NumberText.h"

namespace {

// Reads the entries of one command in turn and keeps the refusal of the first that is not a
// number; such an entry gives 0, which is never sent.
class EntryReader {
public:
    int64_t operator()(const char* name, const std::string& text)
    {
        const std::optional<int64_t> value = readInt(text);
        // A later failure leaves the first message in place, so the refusal names the earliest bad
        // entry in reading order.
        if (!value && refusal.empty())
            refusal = std::string(name) + " \"" + text + "\" is not a number (decimal, or hexadecimal beginning with 0x)";
        return value.value_or(0);
    }

    std::string refusal;
};

} // namespace

CommandArguments<MoveArguments> moveArguments(const std::string& position, const std::string& velocity,
                                              const std::string& acceleration, const std::string& deceleration)
{
    EntryReader read;
    CommandArguments<MoveArguments> arguments;
    // Position is cut to int32_t and the rest to uint32_t, so a position text of 4294967295 is
    // sent as -1.
    arguments.values.position = lowBits<int32_t>(read("Position", position));
    arguments.values.velocity = lowBits<uint32_t>(read("Velocity", velocity));
    arguments.values.acceleration = lowBits<uint32_t>(read("Acceleration", acceleration));
    arguments.values.deceleration = lowBits<uint32_t>(read("Deceleration", deceleration));
    arguments.refusal = read.refusal;
    return arguments;
}

CommandArguments<JogArguments> jogArguments(JogDirection direction, const std::string& velocity,
                                            const std::string& acceleration, const std::string& deceleration)
{
    EntryReader read;
    CommandArguments<JogArguments> arguments;
    // Negated in 32 bits, where it cannot overflow.
    const uint32_t speed = lowBits<uint32_t>(read("Velocity", velocity));
    // Negating a speed of 51200 gives 0u - 51200 = 4294916096, whose low 32 bits read as int32_t
    // are -51200.
    arguments.values.velocity = lowBits<int32_t>(direction == JogDirection::Negative ? 0u - speed : speed);
    arguments.values.acceleration = lowBits<uint32_t>(read("Acceleration", acceleration));
    arguments.values.deceleration = lowBits<uint32_t>(read("Deceleration", deceleration));
    arguments.refusal = read.refusal;
    return arguments;
}

CommandArguments<HomeArguments> homeArguments(const std::string& method, const std::string& switchSpeed,
                                              const std::string& zeroSpeed, const std::string& acceleration,
                                              const std::string& deceleration)
{
    EntryReader read;
    CommandArguments<HomeArguments> arguments;
    // The homing entries are read in the order switch speed, zero speed, acceleration,
    // deceleration, and that order decides which bad entry the refusal names.
    arguments.values.switchSpeed = lowBits<uint32_t>(read("Homing switch speed", switchSpeed));
    arguments.values.zeroSpeed = lowBits<uint32_t>(read("Homing zero speed", zeroSpeed));
    arguments.values.acceleration = lowBits<uint32_t>(read("Homing acceleration", acceleration));
    arguments.values.deceleration = lowBits<uint32_t>(read("Homing deceleration", deceleration));
    // The method is read by int_, outside EntryReader, so the selected method text can never
    // refuse a homing command.
    arguments.values.method = lowBits<uint16_t>(int_(method));
    arguments.refusal = read.refusal;
    return arguments;
}
