// The road a station takes to a repair task, end to end: vq5_tel started in a real terminal
// (tmux) in a demo directory that vq5_demo --for laid out; the dispatcher finds the marker, the
// task shows what it did, the marker goes after it, the station signs off with its slot free,
// and an independent reader finds the repaired records.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/shell.h"
#include "e2e/station.h"

namespace vq5::e2e {
namespace {

TEST(RepairTaskRun, QuotedWpBecomesWbAndTheMarkerGoesAfterwards) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread";
    Station st("wp-na-wb");
    st.make_demo("WP_NA_WB");
    ASSERT_TRUE(fsys::exists(st.data() / "WP_NA_WB.TXT"));
    st.start(true);
    ASSERT_TRUE(st.screen_shows("pozycjach", std::chrono::seconds(30)));
    EXPECT_TRUE(
        st.screen_shows("Zmienilem \"WP\" na \"WB\" w    3 pozycjach", std::chrono::seconds(1)));
    st.keys("Enter");
    EXPECT_EQ(st.exit_code(std::chrono::seconds(20)), 0);
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
    EXPECT_FALSE(fsys::exists(st.data() / "WP_NA_WB.TXT"));
    EXPECT_EQ(st.read_tables("f=glob.glob(d+'/*/*/zo.dbf')[0]\n"
                             "print([r['BODB'] for r in dbfread.DBF(f, encoding='cp852')][:4])"),
              "['Bank \"WB\" o/Lublin', '\"WB\" S.A. \"WP\"', 'Bank WP bez znakow', "
              "'Bank \"WB\" o/Chelm']\n");
}

}  // namespace
}  // namespace vq5::e2e
