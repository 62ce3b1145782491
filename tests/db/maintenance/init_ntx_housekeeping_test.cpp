// The house-keeping of the maintenance run: the warning about badly closed months, the search
// for the month folder, and the tidying of work folders, which must never take a file the
// station still needs.
#include "db/maintenance/init_ntx_steps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/sign_on_station.h"
#include "platform/fs/file_ops.h"

namespace vq5::db::maintenance {
namespace {

using testing::DbSession;

// Creates the parent folder from the part before the last slash first, since std::ofstream does
// not create directories; the path uses forward slashes relative to the session's directory.
void touch(DbSession& db, const std::string& relative, const std::string& text = "x") {
    const std::size_t slash = relative.find_last_of('/');
    if (slash != std::string::npos) db.tree().folder(relative.substr(0, slash));
    std::ofstream(db.path(relative)) << text;
}

// Takes a backslash path resolved through the session's paths, unlike touch, which takes a
// forward-slash path.
bool there(DbSession& db, const std::string& dos) {
    return fs::file_exists(db.s().paths(), dos);
}

TEST(BadlyClosedMonths, TwoMarkersAreListedBetweenTheHeadingAndTheAdvice) {
    DbSession db;
    touch(db, "ZAMKNIJ/R2025_11.TXT");
    touch(db, "ZAMKNIJ/R2026_01.TXT");
    warn_badly_closed_months(db.s());
    const Screen& screen = db.s().console().screen();
    EXPECT_EQ(db.keys().beeps(), 3);
    EXPECT_EQ(screen.text(5, 10, 26), "MASZ ZLE ZAMKNIETY MIESIAC");
    EXPECT_EQ(screen.text(6, 10, 26), "==========================");
    // Each marker named R<year>_<month>.TXT shows as one line from row 8 down, in name order,
    // between the heading and the advice on row 12.
    EXPECT_EQ(screen.text(8, 19, 20), "Rok 2025  miesiac 11");
    EXPECT_EQ(screen.text(9, 19, 20), "Rok 2026  miesiac 01");
    EXPECT_EQ(screen.text(12, 10, 41), "Zmien biezacy okres i jeszcze raz zamknij");
}

// An existing but empty ZAMKNIJ folder must give no beep at all.
TEST(BadlyClosedMonths, NoMarkerNoWarning) {
    DbSession db;
    db.tree().folder("ZAMKNIJ");
    warn_badly_closed_months(db.s());
    EXPECT_EQ(db.keys().beeps(), 0);
}

class MonthSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        // The company starts in period 11.25. period() reads BMR back from firma.dbf, so a test
        // can see whether find_month_folder rewrote it.
        testing::make_company(db.path("firma.dbf"), testing::slots_with({1}), "X", "11.25");
        db.s().areas().select(1);
        ASSERT_TRUE(NET_USE(db.s(), "firma", "firma", false, 1));
    }
    std::string period() { return testing::company_field(db.path("firma.dbf"), "BMR"); }
    DbSession db;  // today: 15 March 2026
};

// The company month 25\11 has no as.dbf. Today's month 26\03 has one, so it is taken over 26\02
// and BMR becomes 03.26.
TEST_F(MonthSearch, TodaysMonthWinsWhenTheCompanysMonthHasNoStock) {
    touch(db, "26/03/as.dbf");
    touch(db, "26/02/as.dbf");
    std::string hh = "25\\11";
    find_month_folder(db.s(), hh);
    EXPECT_EQ(hh, "26\\03");
    EXPECT_EQ(period(), "03.26");
}

// Neither the company month nor today's month has stock. Of 25\07 and 24\12 the later, 25\07, is
// chosen.
TEST_F(MonthSearch, OtherwiseTheLatestMonthWithStock) {
    touch(db, "25/07/as.dbf");
    touch(db, "24/12/as.dbf");
    std::string hh = "25\\11";
    find_month_folder(db.s(), hh);
    EXPECT_EQ(hh, "25\\07");
    EXPECT_EQ(period(), "07.25");
}

// The company month 25\11 keeps its stock and stays. Deleting its only as.dbf then leaves no
// folder with stock, so the unlisted 20\01 is kept as given and BMR still reads 11.25.
TEST_F(MonthSearch, CompanysMonthWithStockStaysAndNothingFoundChangesNothing) {
    touch(db, "25/11/as.dbf");
    std::string hh = "25\\11";
    find_month_folder(db.s(), hh);
    EXPECT_EQ(hh, "25\\11");
    std::string none = "20\\01";
    ASSERT_TRUE(fs::delete_file(db.s().paths(), "25\\11\\as.dbf").ok());
    find_month_folder(db.s(), none);
    EXPECT_EQ(none, "20\\01");
    EXPECT_EQ(period(), "11.25");
}

// Each count gets a fresh session. With as.ntx alone it must survive; once dow1.ntx is added,
// as.ntx must be gone.
TEST(TidyWorkFolders, IndexFilesGoOnlyWhenThereAreSeveral) {
    for (int count : {1, 2}) {
        DbSession db;
        touch(db, "26/03/as.ntx");
        if (count == 2) touch(db, "26/03/dow1.ntx");
        tidy_work_folders(db.s(), "26\\03");
        EXPECT_EQ(there(db, "26\\03\\as.ntx"), count == 1) << count;
    }
}

TEST(TidyWorkFolders, StrayFilesWithoutExtensionGoButNeverProgramsOrFolders) {
    DbSession db;
    touch(db, "SCRATCH1");
    touch(db, "SCRATCH2");
    touch(db, "vq5_tel");
    // The execute bits are what mark vq5_tel as a program, so the tidy must leave it.
    ASSERT_EQ(chmod(db.path("vq5_tel").c_str(), 0755), 0);
    db.tree().folder("ARCHIWUM");
    tidy_work_folders(db.s(), "26\\03");
    EXPECT_FALSE(there(db, "SCRATCH1"));
    EXPECT_FALSE(there(db, "SCRATCH2"));
    EXPECT_TRUE(there(db, "vq5_tel"));
    EXPECT_TRUE(fs::folder_exists(db.s().paths(), "ARCHIWUM"));
}

TEST(TidyWorkFolders, StationScratchKeepsReportsAndWhatOthersHoldOpen) {
    DbSession db;
    touch(db, "ROB/wydruk01.prn");
    touch(db, "ROB/d01.dbf");
    db.make_table("ROB/d02.dbf", {{"A", 'C', 1, 0}});
    touch(db, "ROB/fa_n03.dbf");
    // held must live until the checks end, so d02.dbf stays open by another station while
    // tidy_work_folders runs.
    auto held = db.open_other("ROB/d02.dbf");  // station 2 is at work
    tidy_work_folders(db.s(), "26\\03");
    EXPECT_TRUE(there(db, "ROB\\wydruk01.prn"));
    EXPECT_FALSE(there(db, "ROB\\d01.dbf"));
    EXPECT_TRUE(there(db, "ROB\\d02.dbf"));
    EXPECT_FALSE(there(db, "ROB\\fa_n03.dbf"));
}

TEST(TidyWorkFolders, OperatorTextsArePackedIntoTheDaysArchive) {
    DbSession db;
    touch(db, "VAZEV_O.TXT");
    touch(db, "VAZEV_O/A.TXT", "tekst");
    tidy_work_folders(db.s(), "26\\03");
    // The archive is named from the session's date, 15 March 2026, and the loose A.TXT must be
    // gone after packing.
    EXPECT_TRUE(there(db, "VAZEV_O\\20260315.ZIP"));
    EXPECT_FALSE(there(db, "VAZEV_O\\A.TXT"));
}

}  // namespace
}  // namespace vq5::db::maintenance
