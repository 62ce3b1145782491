// vq5_tel as a station runs it, in a real terminal under tmux: started in a folder that is
// not a data directory it creates nothing there; started where it lies in a new directory, it
// signs on, finds no month tables, signs off with the slot string free and parametr.txt
// written; in a demo directory it shows the egg report; a terminal that goes away while the
// viewer is open still frees the slot, and a station killed outright is cleaned up after by the
// next start's maintenance run.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/shell.h"
#include "e2e/station.h"

namespace vq5::e2e {
namespace {

namespace fsys = std::filesystem;

TEST(StationRun, ElsewhereCreatesNothingAndEndsWithTwo) {
    Station st;
    st.start(false);
    EXPECT_EQ(st.exit_code(), 2);
    EXPECT_TRUE(fsys::is_empty(st.data()));
}

TEST(StationRun, WhereItLiesSignsOnAndOffLeavingTheSlotFree) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.start(true);
    EXPECT_TRUE(st.screen_shows("\\as niedostepny"));
    EXPECT_EQ(st.exit_code(), 0);
    EXPECT_TRUE(fsys::exists(st.data() / "parametr.txt"));
    std::string slots = st.slots();
    EXPECT_EQ(slots.find('?'), std::string::npos) << slots;
}

// Started elsewhere in a data directory with a helper procedure's name: refused by name, the
// slot given back, and the message, which the end of the program takes off the screen at
// once, is there to read on the terminal afterwards.
TEST(StationRun, HelperNamedOnTheCommandLineIsRefusedAndTheMessageStaysReadable) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo();
    st.start(false, "tworz");
    EXPECT_EQ(st.exit_code(std::chrono::seconds(60)), 2);
    EXPECT_NE(st.screen().find("Nie ma zadania tworz"), std::string::npos) << st.screen();
    // Alone, the station writes the whole string anew: every slot free ("0").
    EXPECT_EQ(st.slots(), std::string(30, '0') + "\n");
}

bool slot_free(Station& st) {
    for (int i = 0; i < 100 && st.slots().find('?') != std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return st.slots().find('?') == std::string::npos;
}

// Through the dialog of the egg report into the viewer.
void open_report(Station& st) {
    ASSERT_TRUE(st.screen_shows("Raport dla firmy", std::chrono::seconds(30)));
    st.keys("Enter Enter Enter");
    ASSERT_TRUE(st.screen_shows("Esc-Wyjscie", std::chrono::seconds(30)));
}

// The station started again in the same directory: the report shown and left with Esc.
void view_report_again(Station& st) {
    st.end_session();
    fsys::remove(st.data() / "vq5_tel");
    st.start(true);
    open_report(st);
    st.keys("Escape");
    EXPECT_EQ(st.exit_code(), 0);
}

fsys::file_time_type index_time(Station& st) {
    for (const auto& e : fsys::recursive_directory_iterator(st.data())) {
        if (e.path().filename() == "as.ntx") return fsys::last_write_time(e.path());
    }
    return {};
}

TEST(StationRun, TerminalGoneWhileViewingFreesTheSlotAndNextStartNeedsNoRebuild) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo();
    st.start(true);
    open_report(st);
    st.kill_pane();
    EXPECT_TRUE(slot_free(st)) << st.slots();
    const auto indexed = index_time(st);

    view_report_again(st);
    EXPECT_EQ(index_time(st), indexed) << "a maintenance run rebuilt the indexes";
    EXPECT_TRUE(slot_free(st));
}

TEST(StationRun, StationKilledIsCleanedUpByTheNextStartsMaintenanceRun) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo();
    st.start(true);
    open_report(st);
    st.kill_program();
    EXPECT_NE(st.slots().find('?'), std::string::npos) << "a killed station leaves its slot";
    const auto indexed = index_time(st);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    view_report_again(st);
    EXPECT_NE(index_time(st), indexed) << "the maintenance run rebuilt the indexes";
    EXPECT_TRUE(fsys::exists(st.data() / "bledy.txt"));
    EXPECT_TRUE(slot_free(st)) << st.slots();
}

// The demo of the month-end return: the station runs the report and leaves; its sign-off
// returns the stock of every warehouse but 2 (the demo's goods in 1, the outlets 3 and 4) to
// warehouse 2 in one "GG " document each.
TEST(StationRun, SignOffReturnsTheOutletsStock) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo("AUTO_GG");
    st.start(true);
    open_report(st);
    st.keys("Escape");
    EXPECT_EQ(st.exit_code(), 0);
    const std::string result = st.read_tables(
        "rows=lambda n: [r for f in glob.glob(d+'/*/*/'+n+'.dbf') for r in "
        "dbfread.DBF(f, encoding='cp852')]; "
        "gg=[r for r in rows('dowod') if r['RD'].strip()=='GG']; "
        "outlets=[r['ILOSC'] for r in rows('as') if r['MAG'] in ('1','3','4')]; "
        "print(len(gg), len(outlets), all(q==0 for q in outlets))");
    EXPECT_EQ(result, "3 43 True\n");
    EXPECT_TRUE(slot_free(st));
}

// The demo of a TRELBOK station's left-over buffer: the next start posts it as WZ 9001.
TEST(StationRun, StartUpPostsTheBufferTheLastRunLeft) {
    if (!have_dbfread()) GTEST_SKIP() << "python3-dbfread missing";
    Station st;
    st.make_demo("REP_dow_WITH_d");
    st.start(true);
    open_report(st);
    st.keys("Escape");
    EXPECT_EQ(st.exit_code(), 0);
    const std::string result = st.read_tables(
        "rows=lambda n: [r for f in glob.glob(d+'/*/*/'+n+'.dbf') for r in "
        "dbfread.DBF(f, encoding='cp852')]; "
        "print(len([r for r in rows('dowod') if r['RD'].strip()=='WZ' and r['NRD'].strip()=='9001']), "
        "len([r for r in rows('dow') if r['RD'].strip()=='WZ' and r['NRD'].strip()=='9001']))");
    EXPECT_EQ(result, "1 2\n");
}

}  // namespace
}  // namespace vq5::e2e
