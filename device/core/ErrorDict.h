// Device-library result code to the text shown to the user.
#pragma once

#include <cstdint>
#include <string>

namespace ErrorDict {

// The table's text for a code, or nullptr when the table has no entry (0 has none).
const char* find(int code);

// Number of entries in the table.
int size();

} // namespace ErrorDict

// What a caller shows for a result: the table's text, or "Unknown error code N".
std::string resultText(int code);
