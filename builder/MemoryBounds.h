// What keeps a run's memory within a few times its input, whatever the descriptions hold.
// The dictionaries go to a spool file (DictionaryOutput); the rest is bounded here, well
// above what published descriptions need: the densest of them has one element in 23 bytes,
// and the largest PDO lists are counted at 14 MB.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

// Throws EsiError, naming the file, when parsing the text would take more than about three
// times its size: a text of almost nothing but tags and attributes (<a/><a/>...).
void checkParseCost(const std::string& name, const std::string& text);

// An upper bound of the memory that the device's part of tempupload and pdo takes: its sync
// managers, op modes and PDO lists, copied into the trees of the two files.
size_t networkFilesCost(const pugi::xml_node& device);

// How much memory the two trees may take in a run that has read this much input.
size_t networkFilesAllowance(size_t inputBytes);
