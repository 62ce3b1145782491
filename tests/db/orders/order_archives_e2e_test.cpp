// The two roads a station takes to the order archives, each once, in a real terminal on a
// demo directory laid out for it: the start that finds an archived period of orders lying in
// fv_zam merges it and ends, and the maintenance run asked for with "3" at an installation
// with FV_ZAL.TXT brings the order tables up to date. Both leave the slot free.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/station.h"

namespace vq5::e2e {
namespace {

bool slot_free(Station& st) {
    for (int i = 0; i < 100 && st.slots().find('?') != std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return st.slots().find('?') == std::string::npos;
}

TEST(OrderArchivesRoad, AStartWithAnArchivedPeriodMergesIt) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st("orders-merge");
    st.make_demo("ADD_FV_ZAM_XX");
    st.start(true);
    EXPECT_TRUE(st.screen_shows("i_=    2, iii_:=    3", std::chrono::seconds(30))) << st.screen();
    st.keys("Enter");
    EXPECT_EQ(st.exit_code(), 0);
    EXPECT_EQ(st.read_tables("n=lambda f: len(list(dbfread.DBF(d+'/FV_ZAM/'+f+'.dbf'))); "
                             "print(n('dowod'), n('dow'), n('xx1902xx'), n('xx1902'))"),
              "3 4 3 4\n");
    EXPECT_TRUE(slot_free(st)) << st.slots();
}

TEST(OrderArchivesRoad, TheMaintenanceRunBringsTheOrderTablesUpToDate) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st("orders-maintenance");
    st.make_demo("FV_ZAL_ARCHIWA");
    st.start(false, "3");
    EXPECT_EQ(st.exit_code(std::chrono::seconds(60)), 0) << st.screen();
    EXPECT_EQ(
        st.read_tables("import os; t=lambda f: dbfread.DBF(d+'/'+f+'.dbf', encoding='cp852'); "
                       "types=[r['RD'].strip() for f in glob.glob(d+'/*/*/slow.dbf') for r in "
                       "dbfread.DBF(f, encoding='cp852')]; "
                       "fz=[(r['N22'], r['V22']) for r in t('FV_ZAL/dowod')]; "
                       "print(types.count('FZ'), types.count('ZAM'), fz, "
                       "'ARC_DATA' in t('FV_ZAM/dowod').field_names, len(list(t('FV_ZAM/dow'))), "
                       "os.path.exists(d+'/FV_ZAL/kor_2011.dbf'), "
                       "sorted(os.path.basename(f) for f in glob.glob(d+'/FV_ZA?/*.ntx')))"),
        "1 1 [(100.0, 22.0), (99.19, 22.81)] True 2 True "
        "['dow1.ntx', 'dowod1.ntx', 'dowod1.ntx', 'dowod2.ntx', 'dowod3.ntx']\n");
    EXPECT_TRUE(slot_free(st)) << st.slots();
}

}  // namespace
}  // namespace vq5::e2e
