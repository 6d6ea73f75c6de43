// The six supported slave models. The product code is the key by which every window
// recognises the selected slave's model. Every user makes a fresh table; only the network
// description builder sets the two working fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Product codes of the six models, by name.
constexpr uint32_t kProductQX3110 = 3215443;   // 0x311053, one stepper axis
constexpr uint32_t kProductQX3140 = 3227731;   // 0x314053, four stepper axes
constexpr uint32_t kProductQX3145 = 3229008;   // 0x314550, four CiA 402 axes
constexpr uint32_t kProductQX3300 = 3300;      // 0xCE4, encoder counter
constexpr uint32_t kProductQX3257 = 3299156;   // 0x325754, encoder with position compare
constexpr uint32_t kProductQX3148 = 826802244; // 0x31480044, four CiA 402 axes
constexpr uint32_t kVendorId = 5524812;        // 0x544D4C

struct StSlaveIdentify {
    StSlaveIdentify();

    int cnt;
    std::vector<uint32_t> Vendor;
    std::vector<uint32_t> ProductCode;
    std::vector<uint32_t> RevisionNO;
    std::vector<uint32_t> Alias;
    std::vector<uint32_t> SerialNo;
    std::vector<std::string> Name;
    std::vector<int> Found;
    std::vector<int> SlaveDc;

    // Row of the first model with this product code, or -1.
    int rowOf(uint32_t productCode) const;
};

// The model's name, or the empty text for a product code outside the table.
std::string modelName(uint32_t productCode);

bool isMotionModel(uint32_t productCode);
bool isEncoderModel(uint32_t productCode);
