// The in-memory call log of a long session stays bounded and keeps whole, recent lines.
#include "CallLog.h"

#include <gtest/gtest.h>

namespace {

TEST(CallLog, LongSessionKeepsTheMostRecentWholeLines)
{
    CallLog log(200);
    for (int call = 0; call < 100; ++call) log.record("KDX_GetMasterState", "", call);
    const std::string& text = log.text();
    EXPECT_LE(text.size(), 200u);
    EXPECT_GE(text.size(), 100u - 26u) << "trimmed to about half, not emptied";
    ASSERT_EQ(text.find("KDX_GetMasterState() = "), 0u) << "starts at a line boundary";
    // Whole, consecutive lines up to the last call.
    const int first = std::stoi(text.substr(23));
    std::string expected;
    for (int call = first; call < 100; ++call) expected += "KDX_GetMasterState() = " + std::to_string(call) + "\n";
    EXPECT_EQ(text, expected);
}

} // namespace
