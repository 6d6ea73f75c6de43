#include "MotionArguments.h"

#include "NumberText.h"

MoveArguments moveArguments(const std::string& position, const std::string& velocity,
                            const std::string& acceleration, const std::string& deceleration)
{
    MoveArguments arguments{};
    arguments.position = lowBits<int32_t>(int_(position));
    arguments.velocity = lowBits<uint32_t>(int_(velocity));
    arguments.acceleration = lowBits<uint32_t>(int_(acceleration));
    arguments.deceleration = lowBits<uint32_t>(int_(deceleration));
    return arguments;
}

JogArguments jogArguments(JogDirection direction, const std::string& velocity, const std::string& acceleration,
                          const std::string& deceleration)
{
    // Negated in 32 bits, where it cannot overflow.
    const uint32_t speed = lowBits<uint32_t>(int_(velocity));
    JogArguments arguments{};
    arguments.velocity = lowBits<int32_t>(direction == JogDirection::Negative ? 0u - speed : speed);
    arguments.acceleration = lowBits<uint32_t>(int_(acceleration));
    arguments.deceleration = lowBits<uint32_t>(int_(deceleration));
    return arguments;
}

HomeArguments homeArguments(const std::string& method, const std::string& switchSpeed, const std::string& zeroSpeed,
                            const std::string& acceleration, const std::string& deceleration)
{
    HomeArguments arguments{};
    arguments.switchSpeed = lowBits<uint32_t>(int_(switchSpeed));
    arguments.zeroSpeed = lowBits<uint32_t>(int_(zeroSpeed));
    arguments.acceleration = lowBits<uint32_t>(int_(acceleration));
    arguments.deceleration = lowBits<uint32_t>(int_(deceleration));
    arguments.method = lowBits<uint16_t>(int_(method));
    return arguments;
}
