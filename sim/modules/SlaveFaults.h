// Faults that a virtual slave can be given in simnet.xml, to show how the utility copes
// with modules that misbehave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class SlaveFault : uint32_t {
    NoSdoResponse = 1u << 0, // the mailbox never answers: SDO access times out
    NoOp = 1u << 1,          // the slave refuses OPERATIONAL and stays in SAFE-OPERATIONAL
    StuckInOp = 1u << 2,     // once OPERATIONAL, the slave never leaves it
    StoreFails = 1u << 3,    // every EEPROM store ends with a non-zero status, nothing stored
};

class SlaveFaults {
public:
    // A comma-separated list of fault names, blanks allowed; nothing when a name is unknown
    // (the name is then put into unknown).
    static std::optional<SlaveFaults> parse(const std::string& list, std::string* unknown = nullptr);

    bool has(SlaveFault fault) const { return (bits_ & static_cast<uint32_t>(fault)) != 0; }
    void add(SlaveFault fault) { bits_ |= static_cast<uint32_t>(fault); }
    bool operator==(const SlaveFaults& other) const { return bits_ == other.bits_; }
    bool operator!=(const SlaveFaults& other) const { return bits_ != other.bits_; }

private:
    uint32_t bits_ = 0;
};
