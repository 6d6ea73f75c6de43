// The network interfaces the system has, as the master offers them as adapters.
#pragma once

#include <string>
#include <vector>

// Every interface but loopback ones, sorted by name.
std::vector<std::string> systemInterfaces();
