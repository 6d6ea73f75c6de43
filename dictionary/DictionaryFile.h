// The object dictionary file sdo: the dictionary of every supported model, as the network
// description builder writes it. The SDO list and the parameter window load the selected
// slave's part each time they open.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

// One object or sub-object with its texts as the file holds them; absent elements give
// empty texts.
struct DictionaryEntry {
    std::string index; // Index of an object (1018), Subindex of a sub-object (1018:01)
    std::string name;
    std::string access; // Flags of an object, Flag of a sub-object
    std::string defaultValue;
    std::string type;
    std::string bitSize;
    std::vector<std::string> enums; // value:"label", in file order
};

struct DictionaryObject {
    DictionaryEntry entry;
    std::vector<DictionaryEntry> subObjects;
};

struct DictionaryLoad {
    enum Status { Loaded, NoFile, NotSupported, Unusable };

    Status status = Loaded;
    std::vector<DictionaryObject> objects; // only when Loaded
    std::string reason;                    // for Unusable: what is wrong, and where

    explicit operator bool() const { return status == Loaded; }
};

constexpr const char* kDictionaryFile = "./sdo";

// The objects of the first Slave whose ProductCode (decimal, or hexadecimal with "0x")
// equals the product code. The file is read whole each time.
DictionaryLoad loadDictionary(uint32_t productCode, const std::string& path = kDictionaryFile);

// The text the dictionary windows show when the load failed.
std::string loadFailureText(const DictionaryLoad& load);
