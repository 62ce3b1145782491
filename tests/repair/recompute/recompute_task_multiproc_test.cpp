// The recomputation started by name while another station, a process of its own, has the
// month's lines open: the task ends with the table named, and no byte of the month changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "recompute_fixture.h"
#include "repair/recompute/recompute_task.h"
#include "support/other_station.h"

namespace vq5::repair::recompute {
namespace {

using namespace testing;
using vq5::testing::OtherStation;

std::string bytes(RecomputeMonth& m, const std::string& file) {
    std::ifstream in(m.db.path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RecomputationTaskBesideAnotherStation, ALineTableItHoldsOpenStopsTheTaskUnchanged) {
    MonthSetup setup;
    setup.shared = true;
    RecomputeMonth m(setup);
    m.stock("1", "A1", 99, 5, {{"B_BO_I", N(5)}});
    m.doc_type("PZ ", "PZ");
    m.doc_line("PZ ", "1", "PZ", "A1", 10, 5);
    for (int area : {kItemArea, kLineArea, kTypeArea}) ASSERT_TRUE(m.area(area).table().unlock().ok());
    const std::vector<std::string> files = {"26/03/as.dbf", "26/03/dow.dbf", "26/03/dowod.dbf",
                                            "26/03/slow.dbf"};
    std::vector<std::string> before;
    for (const std::string& f : files) before.push_back(bytes(m, f));
    std::vector<std::string>& seen = m.db.watch_message_row();
    {
        OtherStation other(m.db.path("26/03/dow.dbf"), 0);
        EXPECT_FALSE(recomputation_task(m.s(), false));
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik 26\\03\\dow niedostepny"), seen.end())
        << ::testing::PrintToString(seen);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(bytes(m, files[i]) == before[i]) << files[i] << " changed";
}

}  // namespace
}  // namespace vq5::repair::recompute
