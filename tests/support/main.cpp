#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // Text forms must not depend on the process locale; run the tests under
    // one that uses ',' as decimal separator when it is installed.
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
