// The operator's rights: granted unless their place in M_PRAWA holds N.
#include "state/rights.h"

#include <gtest/gtest.h>

namespace vq5::state {
namespace {

TEST(Rights, EveryRightIsGrantedUnlessItsPlaceHoldsN) {
    Vars v;
    v.set("M_PRAWA", Value::text(std::string(20, ' ')));
    EXPECT_TRUE(PRAWA(v, 1));
    EXPECT_TRUE(PRAWA(v, 20));
    v.set("M_PRAWA", Value::text("TNT"));
    EXPECT_TRUE(PRAWA(v, 1));
    EXPECT_FALSE(PRAWA(v, 2));
    EXPECT_TRUE(PRAWA(v, 3));
    EXPECT_TRUE(PRAWA(v, 4));
    EXPECT_TRUE(PRAWA(v, 0));
    v.set("M_PRAWA", Value::text("n"));  // only a capital N withholds
    EXPECT_TRUE(PRAWA(v, 1));
}

}  // namespace
}  // namespace vq5::state
