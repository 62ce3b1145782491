// TWORZ: the table created empty from its description in place of the old file (its indexes
// stay), the scratch table strukt+NN taken and removed again, a table another station holds
// left alone, the caller's work area kept; other readers see the fields we wrote.
#include "db/primitives/tworz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "platform/runtime/errors.h"
#include "support/shell.h"

namespace vq5::db {
namespace {

using namespace testing;

std::string fields_of(table::Table& t) {
    std::string out;
    for (const table::Field& f : t.fields()) {
        out += f.name + " " + f.type + " " + std::to_string(f.width) + "." +
               std::to_string(f.decimals) + ";";
    }
    return out;
}

bool has_scratch_files(const TestTree& tree) {
    for (const std::string& name : tree.names_in()) {
        if (name.rfind("strukt", 0) == 0) return true;
    }
    return false;
}

class Tworz : public ::testing::Test {
  protected:
    DbSession db;
};

TEST_F(Tworz, CreatesTheDescribedTableAndRemovesTheScratchTable) {
    db.s().areas().select(3);
    ASSERT_TRUE(TWORZ(db.s(), "x,A,C,5,0,B,N,10,2,", true, 7));
    auto t = db.open_other("x.dbf");
    ASSERT_TRUE(t);
    EXPECT_EQ(fields_of(*t), "A C 5.0;B N 10.2;");
    EXPECT_EQ(t->known_count(), 0u);
    EXPECT_FALSE(has_scratch_files(db.tree()));
    EXPECT_EQ(db.s().areas().current_number(), 3);
    EXPECT_EQ(db.s().areas().first_free(88, 98), 88);  // the scratch area is free again
    EXPECT_FALSE(db.tree().exists("DOWOD.LOG"));
    EXPECT_EQ(db.keys().elapsed_ms(), 0);
}

TEST_F(Tworz, ReplacesTheOldTableButLeavesItsIndexFiles) {
    db.make_table("05/12/zo.dbf", {{"ODB", 'C', 6}, {"NODB", 'C', 40}}, 5);
    db.tree().file("05/12/zo.ntx", "index bytes");
    db.tree().file("05/12/zo_nip.ntx", "second index");
    ASSERT_TRUE(NET_USE(db.s(), "05\\12\\zo", "ZO", false, 1));  // the caller's own open

    ASSERT_TRUE(TWORZ(db.s(), "05\\12\\zo,ODB       ,C,  6,  0,NODB      ,C, 50,  0", true, 1));
    EXPECT_FALSE(db.s().areas().current().in_use());
    auto t = db.open_other("05/12/zo.dbf");
    ASSERT_TRUE(t);
    EXPECT_EQ(fields_of(*t), "ODB C 6.0;NODB C 50.0;");
    EXPECT_EQ(t->known_count(), 0u);
    EXPECT_EQ(db.tree().read("05/12/zo.ntx"), "index bytes");
    EXPECT_EQ(db.tree().read("05/12/zo_nip.ntx"), "second index");
}

TEST_F(Tworz, FindsTheOldTableInAnyLetterCase) {
    db.make_table("05/12/AS.DBF", {{"MAG", 'C', 1}}, 2);
    ASSERT_TRUE(TWORZ(db.s(), "05\\12\\as,MAG,C,1,0,INDEKS,C,8,0", true, 1));
    EXPECT_EQ(db.tree().names_in("05/12"), std::vector<std::string>{"AS.DBF"});
    auto t = db.open_other("05/12/AS.DBF");
    ASSERT_TRUE(t);
    EXPECT_EQ(fields_of(*t), "MAG C 1.0;INDEKS C 8.0;");
}

TEST_F(Tworz, LeavesATableAnotherStationHoldsOpen) {
    db.make_table("zo.dbf", {{"ODB", 'C', 6}}, 2);
    auto other = db.open_other("zo.dbf");
    std::vector<std::string>& seen = db.watch_message_row();
    db.s().areas().select(4);

    EXPECT_FALSE(TWORZ(db.s(), "zo,ODB,C,6,0,NODB,C,50,0", true, 3));
    EXPECT_EQ(seen, std::vector<std::string>{"Plik zo.dbf niedostepny"});
    EXPECT_EQ(db.records_in("zo.dbf"), 2u);
    EXPECT_EQ(fields_of(*other), "ODB C 6.0;");
    EXPECT_FALSE(has_scratch_files(db.tree()));
    EXPECT_EQ(db.s().areas().current_number(), 4);
}

TEST_F(Tworz, ScratchNameComesFromTheNumberOrTheClockAndMovesPastAHeldOne) {
    // A scratch table left behind by a creation cut short is deleted and its name used.
    db.make_table("strukt37.dbf", {{"FIELD_NAME", 'C', 10}});
    ASSERT_TRUE(TWORZ(db.s(), "a,A,C,1,0", true, 0));  // the clock stands at 12:00:37
    EXPECT_FALSE(db.tree().exists("strukt37.dbf"));

    // One another station holds open stays; the next number is taken instead.
    db.make_table("strukt07.dbf", {{"FIELD_NAME", 'C', 10}});
    auto other = db.open_other("strukt07.dbf", fs::ShareMode::exclusive);
    ASSERT_TRUE(TWORZ(db.s(), "b,B,C,1,0", true, 7));
    EXPECT_EQ(db.tree().names_in(), (std::vector<std::string>{"a.dbf", "b.dbf", "strukt07.dbf"}));

    // After 99 comes 00.
    db.make_table("strukt99.dbf", {{"FIELD_NAME", 'C', 10}});
    auto other99 = db.open_other("strukt99.dbf");
    ASSERT_TRUE(TWORZ(db.s(), "c,C,C,1,0", true, 99));
    EXPECT_TRUE(db.tree().exists("c.dbf"));
}

TEST_F(Tworz, WithoutTheScratchTableNothingIsTouched) {
    db.make_table("zo.dbf", {{"ODB", 'C', 6}}, 2);
    db.tree().folder("strukt07.dbf");  // a name that cannot be made into a table
    std::vector<std::string>& seen = db.watch_message_row();
    db.s().areas().select(5);

    EXPECT_FALSE(TWORZ(db.s(), "zo,ODB,C,6,0,NODB,C,50,0", true, 7));
    EXPECT_EQ(seen, std::vector<std::string>{"Plik strukt.dbf niedostepny"});
    EXPECT_EQ(db.records_in("zo.dbf"), 2u);
    EXPECT_EQ(db.s().areas().current_number(), 5);
    EXPECT_EQ(db.s().areas().first_free(88, 98), 88);
}

TEST_F(Tworz, AFaultyDescriptionIsAnError) {
    EXPECT_THROW(TWORZ(db.s(), "x,A,Q,5,0", true, 1), RuntimeError);
    EXPECT_THROW(TWORZ(db.s(), ",A,C,5,0", true, 1), RuntimeError);
    EXPECT_FALSE(has_scratch_files(db.tree()));
}

// Debian's python3-dbfread reads the created table as the description says.
TEST_F(Tworz, AnIndependentReaderSeesTheFields) {
    if (!vq5::testing::have_dbfread()) {
        GTEST_SKIP() << "python3-dbfread is not installed";
    }
    ASSERT_TRUE(TWORZ(db.s(),
                      "wal,WALUTA    ,C,  3,  0,DATA      ,D,  8,  0,KURS      ,N, 12,  6,"
                      "DATA_KURSU,D,  8,  0",
                      true, 1));
    const std::string script = db.path("fields.py");
    std::ofstream(script) << "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1])\n"
                             "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n"
                             "print(len(t), t.date)\n";
    const std::string out = vq5::testing::python_output(script, db.path("wal.dbf"));
    EXPECT_EQ(out, "WALUTA C 3 0\nDATA D 8 0\nKURS N 12 6\nDATA_KURSU D 8 0\n0 2026-03-15\n");
}

}  // namespace
}  // namespace vq5::db
