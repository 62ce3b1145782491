// ZMIEN_ZBIOR: a saved copy name_.DBF takes the place of name.DBF; NEW and OLD name both.
#include "db/maintenance/zmien_zbior.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/db_session.h"

namespace vq5::db {
namespace {

using namespace testing;

// The table's own spelling on disk ("as.dbf") is kept when the copy takes its place. NEW and OLD
// hold upper-case backslash paths whatever the case on disk.
TEST(ZmienZbior, TheSavedCopyReplacesTheTable) {
    DbSession db;
    db.tree().file("05/12/as.dbf", "stara");
    db.tree().file("05/12/AS_.DBF", "kopia");
    EXPECT_TRUE(ZMIEN_ZBIOR(db.s(), "05\\12", "AS"));
    EXPECT_EQ(db.tree().names_in("05/12"), std::vector<std::string>{"as.dbf"});
    EXPECT_EQ(db.tree().read("05/12/as.dbf"), "kopia");
    EXPECT_EQ(db.s().vars().get("NEW"), Value::text("05\\12\\AS_.DBF"));
    EXPECT_EQ(db.s().vars().get("OLD"), Value::text("05\\12\\AS.DBF"));
}

// Without a copy the call still succeeds and leaves the table as it was. NEW is set all the same.
TEST(ZmienZbior, WithoutACopyNothingChanges) {
    DbSession db;
    db.tree().file("05/12/fa_n.dbf", "stara");
    EXPECT_TRUE(ZMIEN_ZBIOR(db.s(), "05\\12", "FA_N"));
    EXPECT_EQ(db.tree().read("05/12/fa_n.dbf"), "stara");
    EXPECT_EQ(db.s().vars().get("NEW"), Value::text("05\\12\\FA_N_.DBF"));
}

// With no table to take the spelling from, the copy is renamed to the name as given, upper case.
TEST(ZmienZbior, ACopyWithoutTheTableTakesItsName) {
    DbSession db;
    db.tree().file("05/12/ZO_.DBF", "kopia");
    EXPECT_TRUE(ZMIEN_ZBIOR(db.s(), "05\\12", "ZO"));
    EXPECT_EQ(db.tree().names_in("05/12"), std::vector<std::string>{"ZO.DBF"});
}

// A table held by another station makes the call fail and report the file as unavailable. Both
// files stay, and the table keeps its single record.
TEST(ZmienZbior, ATableAnotherStationHoldsStays) {
    DbSession db;
    db.make_table("05/12/zo.dbf", {{"ODB", 'C', 6}}, 1);
    db.tree().file("05/12/zo_.dbf", "kopia");
    auto other = db.open_other("05/12/zo.dbf");
    auto& seen = db.watch_message_row();
    EXPECT_FALSE(ZMIEN_ZBIOR(db.s(), "05\\12", "ZO"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Plik 05\\12\\ZO.DBF niedostepny"), seen.end());
    EXPECT_EQ(db.tree().names_in("05/12"), (std::vector<std::string>{"zo.dbf", "zo_.dbf"}));
    EXPECT_EQ(db.records_in("05/12/zo.dbf"), 1u);
}

}  // namespace
}  // namespace vq5::db
