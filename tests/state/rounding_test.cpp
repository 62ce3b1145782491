// NEWROUND, the plain rounding and the rounding of money, with the hair that makes sums of money
// a hair below a half round as the amount they stand for.
#include "state/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vq5::state {
namespace {

struct RoundCase {
    double x;
    int decimals;
    double newround;
    double plain;
};

TEST(Rounding, AmountsRoundHalvesUpAfterTheHair) {
    const RoundCase cases[] = {
        {1.005, 2, 1.01, 1.0},  // stored as 1.00499999...
        {2.5, 0, 3, 3},
        {-2.5, 0, -2, -3},  // the hair makes an exact negative half round towards zero
        {-2.51, 0, -3, -3},
        {1.15 * 100, 0, 115, 115},
        {0.125, 2, 0.13, 0.13},
        {-0.125, 2, -0.12, -0.13},
        {-0.004, 2, 0, 0},
        {1234.5678, 4, 1234.5678, 1234.5678},
        {1250, -2, 1300, 1300},
        {-1250, -2, -1200, -1300},
        {1e300, 2, 1e300, 1e300},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x) + " to " + std::to_string(c.decimals));
        EXPECT_DOUBLE_EQ(NEWROUND(c.x, c.decimals), c.newround);
        EXPECT_DOUBLE_EQ(plain_round(c.x, c.decimals), c.plain);
    }
    EXPECT_FALSE(std::signbit(NEWROUND(-0.004, 2)));
    EXPECT_EQ(round_money(1.005), 1.01);
}

}  // namespace
}  // namespace vq5::state
