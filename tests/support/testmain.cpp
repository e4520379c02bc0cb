// SPDX-License-Identifier: Zlib
// The tests' main: headless drivers unless the run says otherwise, unexpected reports as failures.
#include "kivtest.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Headless unless a test run says otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game's executable, for the tests that run it whole.
    setenv("ZUB_EXE", KIV_ZUB_EXE_DEFAULT, 0);
    testing::InitGoogleTest(&argc, argv);
    KivSetAssertHandler(FailOnAssertion);
    return RUN_ALL_TESTS();
}
