/*
 * Checks that an angle is rounded before it is wrapped into the range from 0 up to, but not
 * including, 360.
 */
#include "editor/cartographer/map_file.h"

#include <gtest/gtest.h>

namespace {

TEST(MapFileAngles, AnglesAreRoundedThenBroughtIntoTheTurn) {
    struct Case {
        float in, out;
    };
    // The order shows at 359.999: rounded first, it becomes 360 and wraps to 0; wrapped first, it
    // would pass unchanged and then round up to 360.
    const Case cases[] = {{-90, 270}, {270, 270}, {359.999f, 0}, {360, 0}, {-0.001f, 0}, {720.5f, 0.5f}, {-450, 270}};
    for (const Case& c : cases) {
        const float z = Tavrel::Cartographer::NormalisedAngles({0, 0, c.in}).z;
        EXPECT_NEAR(z, c.out, 1e-3) << c.in;
        EXPECT_LT(z, 360.0f) << c.in;
    }
}

}  // namespace
