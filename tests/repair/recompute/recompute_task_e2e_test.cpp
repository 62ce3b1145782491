// The road a station takes to the recomputation, end to end: vq5_tel started with the task's
// name in a real terminal (tmux) on a demo directory whose stock vq5_demo --for counted twice;
// the run resets the items, posts the month's lines once and signs the station off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/shell.h"
#include "e2e/station.h"

namespace vq5::e2e {
namespace {

// Items whose stock is not opening balance + receipts - issues, and the received total.
constexpr const char* kCheck =
    "bad=0; got=0\n"
    "for f in glob.glob(d+'/*/*/as.dbf'):\n"
    "  for r in dbfread.DBF(f, encoding='cp852'):\n"
    "    got+=r['B_P_I']\n"
    "    bad+=abs(r['ILOSC']-(r['B_BO_I']+r['B_P_I']-r['B_R_I']))>1e-6\n"
    "print(bad, got>0)\n";

TEST(RecomputationTaskRun, TheStockIsRecomputedFromTheLinesAndTheStationSignsOff) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread";
    Station st("recompute");
    st.make_demo("KOREKTA_AS");
    const std::string doubled = st.read_tables(
        "print(sum(r['B_P_I'] for f in glob.glob(d+'/*/*/as.dbf') "
        "for r in dbfread.DBF(f, encoding='cp852')))");
    st.start(false, "KOREKTA_AS");  // a program lying there would run the default task
    EXPECT_EQ(st.exit_code(std::chrono::seconds(60)), 0);
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
    EXPECT_EQ(st.read_tables(kCheck), "0 True\n");
    const std::string once = st.read_tables(
        "print(2*sum(r['B_P_I'] for f in glob.glob(d+'/*/*/as.dbf') "
        "for r in dbfread.DBF(f, encoding='cp852')))");
    EXPECT_EQ(once, doubled) << "every receipt is counted once again";
}

}  // namespace
}  // namespace vq5::e2e
