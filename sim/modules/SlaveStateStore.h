// What a module keeps over a power cycle (its SII alias, the version of its firmware, its
// EEPROM), kept in the folder simstate of the working directory, one small XML file per slave.
// A slave is known by adapter, position and product code: a module of another model
// plugged in at the same place starts from its factory state.
#pragma once

#include "EepromImage.h"

#include <cstdint>
#include <optional>
#include <string>

struct SlaveKey {
    uint16_t adapter;
    uint32_t position;
    uint32_t productCode;
};

struct PersistentSlaveState {
    std::optional<uint16_t> alias;                // written by KDX_Write_Alias; none: the factory alias
    std::optional<std::string> firmwareVersion; // of the last firmware downloaded; none: as shipped
    EepromImage eeprom;                          // what the stores kept; empty: nothing stored yet
};

class SlaveStateStore {
public:
    static constexpr const char* kFolder = "simstate";

    // The saved state, or an empty one when nothing (readable) was saved.
    PersistentSlaveState load(const SlaveKey& key) const;
    // Creates the folder when needed; on failure puts the reason into error.
    bool save(const SlaveKey& key, const PersistentSlaveState& state, std::string* error) const;
    std::string pathOf(const SlaveKey& key) const;
};
