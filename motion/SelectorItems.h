// What the motion panel's two selectors offer for each motion model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The axis names; an item's position is its axis number.
std::vector<std::string> axisItems(uint32_t productCode);

// The model's CiA 402 homing methods as texts, in order; none for a model without axes.
std::vector<std::string> homingMethodItems(uint32_t productCode);

// The method selected when the panel opens.
constexpr const char* kPreselectedHomingMethod = "17";
