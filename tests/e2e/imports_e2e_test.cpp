// The start-up imports as a station meets them, in a real terminal under tmux on a demo
// directory laid out by vq5_demo --for: the farmer purchases of krowa.dbf posted as "RR "
// documents and the table emptied; a ZIZAR company's delivery note of wz0/wz1.dbf taken in as
// WZ 501 with its new items and both files emptied. Read back by an independent reader.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/shell.h"
#include "e2e/station.h"

namespace vq5::e2e {
namespace {

// The station signs on (the start-up imports), shows the egg report and leaves.
void start_and_leave(Station& st) {
    st.start(true);
    ASSERT_TRUE(st.screen_shows("Raport dla firmy", std::chrono::seconds(30)));
    st.keys("Enter Enter Enter");
    ASSERT_TRUE(st.screen_shows("Esc-Wyjscie", std::chrono::seconds(30)));
    st.keys("Escape");
    EXPECT_EQ(st.exit_code(), 0);
}

const std::string kRows =
    "rows=lambda n: [r for f in glob.glob(d+'/*/*/'+n+'.dbf') for r in "
    "dbfread.DBF(f, encoding='cp852')]; "
    "count=lambda f: len(list(dbfread.DBF(d+'/'+f, encoding='cp852'))); ";

TEST(Imports, StartUpPostsTheFarmerPurchases) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo("RR_KROWA");
    start_and_leave(st);
    const std::string result = st.read_tables(
        kRows +
        "rr=[r for r in rows('dowod') if r['RD'].strip()=='RR']; "
        "lines=[r for r in rows('dow') if r['RD'].strip()=='RR']; "
        "print(len(rr), len(lines), sorted(round(r['NETTO'],2) for r in rr), count('krowa.dbf'))");
    EXPECT_EQ(result, "2 3 [3200.0, 6400.0] 0\n");
}

TEST(Imports, StartUpTakesInTheDeliveryNote) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo("WZ_FENTO");
    start_and_leave(st);
    const std::string result = st.read_tables(
        kRows +
        "wz=[r for r in rows('dowod') if r['RD'].strip()=='WZ' and r['NRD'].strip()=='501']; "
        "lines=[r for r in rows('dow') if r['RD'].strip()=='WZ' and r['NRD'].strip()=='501']; "
        "items=[r for r in rows('as') if r['INDEKS'].strip() in ('ZZ1','ZZ2')]; "
        "print(len(wz), wz[0]['ODB'].strip(), round(wz[0]['NETTO'],2), len(lines), len(items), "
        "count('wz0.dbf'), count('wz1.dbf'))");
    EXPECT_EQ(result, "1 LIPA 59.0 2 2 0 0\n");
}

}  // namespace
}  // namespace vq5::e2e
