// The common rebuild: records carried into the current layout, the deleted ones left behind,
// the second copy merged once, and APPEND_FROM's field matching.
#include "db/maintenance/table_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/catalog/catalog_partners.h"
#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "platform/fs/file_ops.h"

namespace vq5::db {
namespace {

using testing::DbSession;

// A supplier register as an older installation has it: NRBO 30 wide, no E_MAIL.
const std::vector<table::FieldDef> kOldSuppliers = {
    {"ODB", 'C', 8, 0}, {"NODB", 'C', 50, 0}, {"NRBO", 'C', 30, 0}, {"OBWN", 'C', 10, 0}};

// Opens the table exclusively and appends each row, setting fields by position as text; with
// delete_last the record marked deleted is the last one appended.
void put(DbSession& db, const std::string& relative,
         const std::vector<std::vector<std::string>>& rows, bool delete_last = false) {
    auto t = db.open_other(relative, fs::ShareMode::exclusive);
    ASSERT_TRUE(t);
    for (const auto& row : rows) {
        ASSERT_TRUE(t->append_blank().ok());
        for (std::size_t i = 0; i < row.size(); ++i) {
            ASSERT_TRUE(t->set(static_cast<int>(i), Value::text(row[i])).ok());
        }
    }
    if (delete_last) {
        ASSERT_TRUE(t->set_deleted(true).ok());
    }
    ASSERT_TRUE(t->close().ok());
}

class RebuildTest : public ::testing::Test {
  protected:
    // The supplier table starts with three records in the old layout, K3 deleted, open exclusively
    // in area 103.
    void SetUp() override {
        db.s().vars().set("STACJA", Value::number(3));
        db.s().vars().set("WWW", Value::text(""));
        db.make_table("26/12/zd.dbf", kOldSuppliers);
        put(db, "26/12/zd.dbf",
            {{"K1", "Pierwszy", "11 1111"}, {"K2", "Drugi", "22 2222"}, {"K3", "Usuniety", ""}},
            true);
        db.s().areas().select(103);
        ASSERT_TRUE(NET_USE(db.s(), "26\\12\\zd", "zd", true, 1));
    }

    // The table in backslash form, its alias and the layout described for the supplier register of
    // a site with no marker files.
    RebuildPlan plan() {
        Site site;
        return {"26\\12\\zd", "zd", layout_description("26\\12\\zd", partner_layout("zd"), site)};
    }

    DbSession db;
};

TEST_F(RebuildTest, CarriesLiveRecordsIntoTheNewLayout) {
    ASSERT_TRUE(rebuild_table(db.s(), plan()));
    table::Area& zd = db.s().areas().current();
    EXPECT_EQ(db.s().areas().current_number(), 103);
    EXPECT_EQ(zd.alias(), "zd");
    EXPECT_TRUE(zd.table().exclusive());
    // Three records were stored but the deleted K3 is left behind, so record 2 is K2.
    ASSERT_EQ(zd.table().record_count().value(), 2u);
    const int nrbo = *zd.table().field_index("NRBO");
    // NRBO grows from 30 to 40 and E_MAIL appears, as the current layout has them.
    EXPECT_EQ(zd.table().field(nrbo).width, 40);
    EXPECT_TRUE(zd.table().field_index("E_MAIL"));
    ASSERT_TRUE(zd.go_to(2).ok());
    EXPECT_EQ(zd.table().get(0).as_text(), "K2      ");
    EXPECT_EQ(trim(zd.table().get(nrbo).as_text()), "22 2222");
    // OBWN was text and is a number now: left blank, not converted.
    EXPECT_EQ(zd.table().get(*zd.table().field_index("OBWN")).as_number(), 0);
    // The rebuild leaves no shared scratch table behind.
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "xxx.dbf"));
}

TEST_F(RebuildTest, SecondCopyIsMergedOnceWithFirstArgument3) {
    db.make_table("26/12/zd_2.DBF", kOldSuppliers);
    put(db, "26/12/zd_2.DBF", {{"K9", "Z drugiej kopii", ""}});
    db.s().vars().set("WWW", Value::text("3"));
    ASSERT_TRUE(rebuild_table(db.s(), plan()));
    EXPECT_EQ(db.s().areas().current().table().record_count().value(), 3u);
    // After the merge the second copy is renamed to .DB_, so a later run does not merge it again.
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "26\\12\\zd_2.DBF"));
    EXPECT_TRUE(fs::file_exists(db.s().paths(), "26\\12\\zd_2.DB_"));
}

TEST_F(RebuildTest, SecondCopyWaitsWithoutArgument3) {
    db.make_table("26/12/zd_2.DBF", kOldSuppliers);
    put(db, "26/12/zd_2.DBF", {{"K9", "Z drugiej kopii", ""}});
    ASSERT_TRUE(rebuild_table(db.s(), plan()));
    EXPECT_EQ(db.s().areas().current().table().record_count().value(), 2u);
    // Without WWW "3" the second copy is not read and stays under its name.
    EXPECT_TRUE(fs::file_exists(db.s().paths(), "26\\12\\zd_2.DBF"));
}

// The rebuild writes beside the table under this station's own name and needs no shared
// scratch table: records another run left in xxx.dbf stay where they are.
TEST_F(RebuildTest, NoScratchTableOfAnotherRunIsTouched) {
    // A scratch table holding 7 records of another run must still hold 7 afterwards.
    db.make_table("xxx.dbf", kOldSuppliers, 7);
    ASSERT_TRUE(rebuild_table(db.s(), plan()));
    EXPECT_EQ(db.records_in("xxx.dbf"), 7u);
    EXPECT_EQ(db.s().areas().current().table().record_count().value(), 2u);
    // The station-named file the rebuild writes beside the table (station 3) is gone once the
    // rebuild is done.
    EXPECT_FALSE(fs::file_exists(db.s().paths(), "26\\12\\zd$03.dbf"));
}

// A rebuild that cannot write its new table (another station holds the name it writes under)
// leaves the register as it was and says which table failed.
TEST_F(RebuildTest, AFailedRebuildLeavesTheTableAsItWas) {
    // A file already under the station-named table's name blocks the new table from being written.
    db.make_table("26/12/zd$03.dbf", kOldSuppliers, 1);
    auto& seen = db.watch_message_row();
    EXPECT_FALSE(rebuild_table(db.s(), plan()));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik 26\\12\\zd.dbf niedostepny"), seen.end());
    (void)db.s().areas().close(103);
    // Area 103 is closed before counting; the register keeps all three records, the deleted one
    // included.
    EXPECT_EQ(db.records_in("26/12/zd.dbf"), 3u);
    EXPECT_EQ(db.records_in("26/12/zd$03.dbf"), 1u);
}

TEST(AppendFrom, MissingTableIsSaidTwiceAndRefused) {
    DbSession db;
    db.make_table("dest.dbf", {{"A", 'C', 5, 0}});
    ASSERT_TRUE(NET_USE(db.s(), "dest", "dest", true, 1));
    auto& seen = db.watch_message_row();
    EXPECT_FALSE(APPEND_FROM(db.s(), "brak"));
    int said = 0;
    for (const std::string& row : seen)
        said += row.find("! Brak pliku brak.dbf") != std::string::npos;
    // The message is looked for in each row, and at least two rows must hold it.
    EXPECT_GE(said, 2);
}

TEST(AppendFrom, MatchesFieldsByNameAndKindAndKeepsThePosition) {
    DbSession db;
    db.make_table("dest.dbf", {{"A", 'C', 3, 0}, {"N", 'N', 5, 1}, {"D", 'D', 8, 0}});
    put(db, "dest.dbf", {{"x"}, {"y"}});
    // The source has the same names in another order, with other widths and D as text.
    db.make_table("src.dbf", {{"N", 'N', 8, 2}, {"A", 'C', 6, 0}, {"D", 'C', 8, 0}});
    {
        auto t = db.open_other("src.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->set(0, Value::number(12.25, 2)).ok());
        ASSERT_TRUE(t->set(1, Value::text("abcdef")).ok());
        ASSERT_TRUE(t->set(2, Value::text("20261212")).ok());
        ASSERT_TRUE(t->close().ok());
    }
    ASSERT_TRUE(NET_USE(db.s(), "dest", "dest", true, 1));
    table::Area& dest = db.s().areas().current();
    ASSERT_TRUE(dest.go_to(2).ok());
    ASSERT_TRUE(APPEND_FROM(db.s(), "src"));
    // The record pointer stays on record 2 after the append.
    EXPECT_EQ(dest.recno(), 2u);
    ASSERT_TRUE(dest.go_to(3).ok());
    // Matched by name, not position: "abcdef" is cut to A's width of 3, and N's 12.25 is kept to
    // one decimal as 12.3.
    EXPECT_EQ(dest.table().get(0).as_text(), "abc");
    EXPECT_DOUBLE_EQ(dest.table().get(1).as_number(), 12.3);
    EXPECT_EQ(dest.table().get(2).as_date(), 0) << "text into a date field stays blank";
    // Area 199 is not in use once the append returns.
    EXPECT_FALSE(db.s().areas().area(199).in_use());
}

}  // namespace
}  // namespace vq5::db
