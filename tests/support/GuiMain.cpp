// main() of every GUI test program.
#include "GuiProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!enterGuiProcess(argc, argv)) return 1;
    const int status = RUN_ALL_TESTS();
    leaveGuiProcess();
    // Leave without destroying the windows: the program never does either.
    std::_Exit(status);
}
