// SPDX-License-Identifier: Zlib
// The tests' main: headless drivers unless the run says otherwise, unexpected reports as failures.
#include "kivtest.h"
#include <kiv/kivfile.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Headless unless a test run says otherwise.
    KivUseHeadlessDrivers();
    // The game's executable, for the tests that run it whole.
    KivTestSetEnv("ZUB_EXE", KIV_ZUB_EXE_DEFAULT, false);
    testing::InitGoogleTest(&argc, argv);
    KivSetAssertHandler(FailOnAssertion);
    return RUN_ALL_TESTS();
}
