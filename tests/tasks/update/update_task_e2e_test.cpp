// The road a station takes to an update task, end to end: vq5_tel started in a real terminal
// (tmux) in a demo directory that vq5_demo --for laid out; the dispatcher finds the delivered
// table or marker, the task shows its count, and the station signs off with its slot free.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/shell.h"
#include "e2e/station.h"

namespace vq5::e2e {
namespace {

TEST(UpdateTaskRun, ADeliveredRateTableIsAppliedAndTheStationSignsOff) {
    if (!run("/usr/bin/python3 -c 'import dbfread'").empty()) GTEST_SKIP() << "python3-dbfread";
    Station st("update");
    st.make_demo("rep_vat");
    ASSERT_TRUE(fsys::exists(st.data() / "asss_vat.dbf"));
    st.start(true);
    ASSERT_TRUE(st.screen_shows("zmian vat", std::chrono::seconds(30)));
    EXPECT_TRUE(st.screen_shows("Zrobilem      1 zmian vat", std::chrono::seconds(1)));
    st.keys("Enter");  // the count stands 20 seconds, or until a key
    EXPECT_EQ(st.exit_code(std::chrono::seconds(20)), 0);
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
    EXPECT_TRUE(fsys::exists(st.data() / "asss_vat.dbf")) << "the delivered table stays";
    // Read back by an independent reader: the item of the first delivered record has its rate.
    const std::string check =
        "import dbfread,glob,sys\n"
        "d=list(dbfread.DBF(sys.argv[1]+'/asss_vat.dbf', encoding='cp852'))[0]\n"
        "for f in glob.glob(sys.argv[1]+'/*/*/as.dbf'):\n"
        "  for r in dbfread.DBF(f, encoding='cp852'):\n"
        "    if r['MAG']==d['MAG'] and r['INDEKS']==d['INDEKS']: "
        "print(r['PODATEK0']==d['PODATEK0'])\n";
    EXPECT_EQ(run("/usr/bin/python3 -c " + quote(check) + " " + quote(st.data().string())),
              "True\n");
}

}  // namespace
}  // namespace vq5::e2e
