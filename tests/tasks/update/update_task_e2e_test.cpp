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

TEST(UpdateTaskRun, PackAsTxtPacksThePeriodsStockTablesAfterTheDialog) {
    if (!run("/usr/bin/python3 -c 'import dbfread'").empty()) GTEST_SKIP() << "python3-dbfread";
    Station st("tampelus");
    st.make_demo("Tampelus_as");
    const std::string deleted =
        "\nfor f in glob.glob(d+'/*/*/as.dbf'):\n"
        "  t=dbfread.DBF(f, encoding='cp852'); t.load(); print(len(t.deleted))\n";
    ASSERT_NE(st.read_tables(deleted).find_first_not_of("0\n"), std::string::npos)
        << "the demo left no deleted card";
    st.start(true);
    ASSERT_TRUE(st.screen_shows("Przeorac as.dbf w okresie od:", std::chrono::seconds(30)));
    st.keys("Enter Enter");  // from 01.01.2010 to today
    EXPECT_EQ(st.exit_code(std::chrono::seconds(60)), 0);
    EXPECT_FALSE(fsys::exists(st.data() / "PACK_AS.TXT")) << "the marker goes before the task";
    EXPECT_EQ(st.read_tables(deleted).find_first_not_of("0\n"), std::string::npos);
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
}

TEST(UpdateTaskRun, TwoArgumentsTakeTheSiblingsDocumentsIntoTheMonth) {
    if (!run("/usr/bin/python3 -c 'import dbfread'").empty()) GTEST_SKIP() << "python3-dbfread";
    Station st("rivo");
    st.make_demo("Rivo_REP");
    st.start(true, "pt pn");
    EXPECT_EQ(st.exit_code(std::chrono::seconds(60)), 0);
    // Read back by an independent reader: the sibling's receipts lead the month's headers and
    // lines as "PN ", the month's own "PN " 601 is gone, and nothing is left beside the tables.
    const std::string check =
        "import os\n"
        "src=glob.glob(d+'/../VAT/*/*/DOWOD.DBF')[0]\n"
        "m=os.path.relpath(os.path.dirname(src), d+'/../VAT')\n"
        "for t in ('dowod','dow'):\n"
        "  rows=list(dbfread.DBF(d+'/'+m+'/'+t+'.dbf', encoding='cp852'))\n"
        "  print(t, [(r['RD'],r['NRD'].strip(),r['ODB']) for r in rows[:2]],"
        " any(r['NRD'].strip()=='601' for r in rows))\n"
        "print(sorted(f for f in os.listdir(d+'/'+m) if '$' in f or '_pt' in f.lower()))\n";
    EXPECT_EQ(st.read_tables(check),
              "dowod [('PN', '701', 'N-MAG'), ('PN', '703', 'N-MAG')] False\n"
              "dow [('PN', '701', 'N-MAG'), ('PN', '703', 'N-MAG')] False\n"
              "[]\n");
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
}

}  // namespace
}  // namespace vq5::e2e
