// The check's passes over one table: every index in exactly one pass, in order, no pass over
// its budget unless one index alone is, and a first pass even when nothing is compared.
#include "cli/dbf/check_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace vq5::dbf_tool {
namespace {

using Passes = std::vector<std::vector<std::size_t>>;

struct PlanCase {
    std::string what;
    std::vector<PassJob> jobs;
    std::uint32_t count;
    std::uint64_t budget;
    Passes expected;
};

class PlanPasses : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanPasses, SharesTheIndexesAmongPasses) {
    const PlanCase& c = GetParam();
    EXPECT_EQ(plan_passes(c.jobs, c.count, c.budget), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, PlanPasses,
    ::testing::Values(
        PlanCase{"NoIndexStillGetsTheFieldPass", {}, 1000, 100, {{}}},
        PlanCase{"AllFitInOnePass", {{10, true}, {8, true}, {4, true}}, 100, 2200, {{0, 1, 2}}},
        PlanCase{"TheThirdGoesToASecondPass", {{10, true}, {8, true}, {4, true}}, 100, 2000,
                 {{0, 1}, {2}}},
        PlanCase{"EachAloneWhenOnlyOneFits", {{10, true}, {10, true}, {10, true}}, 100, 1500,
                 {{0}, {1}, {2}}},
        PlanCase{"OneOverTheBudgetGetsAPassOfItsOwn", {{4, true}, {50, true}, {4, true}}, 100,
                 1000, {{0}, {1}, {2}}},
        PlanCase{"IndexesNotComparedCostNothing", {{10, true}, {200, false}, {10, true}}, 100,
                 2000, {{0, 1, 2}}},
        PlanCase{"AnEmptyTableFitsAnything", {{250, true}, {250, true}}, 0, 1, {{0, 1}}}),
    vq5::testing::NamedByWhat());

}  // namespace
}  // namespace vq5::dbf_tool
